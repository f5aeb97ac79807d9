#include "data/AppError.h"
#include "data/ErrorLog.h"
#include "data/FileBackups.h"
#include "editing/BackupCopies.h"
#include "shell/CliCommands.h"

int runBackups(const CliArguments &args, CliContext &context)
{
    for (const QString &copy : FileBackups::list(args.text(QStringLiteral("BILLFILE"))))
        context.out << copy << '\n';
    context.out.flush();
    return CliExit::Ok;
}

int runRestore(const CliArguments &args, CliContext &context)
{
    const QString file = args.text(QStringLiteral("BILLFILE"));
    ErrorLog log(context.forms);
    QObject::connect(&log, &ErrorLog::lineAppended, &log, [&context](const QString &line) {
        context.err << line << '\n';
        context.err.flush();
    });
    log.guard([&] {
        const QString kept = BackupCopies::restore(file, args.text(QStringLiteral("BACKUP")));
        if (!kept.isEmpty())
            context.out << QStringLiteral("The replaced content is kept in \"%1\"\n").arg(kept);
        context.out.flush();
    });
    return log.lines().isEmpty() ? CliExit::Ok : CliExit::ErrorLines;
}

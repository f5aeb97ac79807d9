#include "data/AppError.h"
#include "data/ErrorLog.h"
#include "data/FileBackups.h"
#include "editing/BackupCopies.h"
#include "shell/CliCommands.h"

int runBackups(const QStringList &args, CliContext &context)
{
    if (args.size() != 1)
        return usageError(context, QStringLiteral("backups"));
    for (const QString &copy : FileBackups::list(args.first()))
        context.out << copy << '\n';
    context.out.flush();
    return CliExit::Ok;
}

int runRestore(const QStringList &args, CliContext &context)
{
    if (args.size() != 2)
        return usageError(context, QStringLiteral("restore"));
    const QString &file = args.at(0);
    ErrorLog log(context.forms);
    QObject::connect(&log, &ErrorLog::lineAppended, &log, [&context](const QString &line) {
        context.err << line << '\n';
        context.err.flush();
    });
    log.guard([&] {
        const QString kept = BackupCopies::restore(file, args.at(1));
        if (!kept.isEmpty())
            context.out << QStringLiteral("The replaced content is kept in \"%1\"\n").arg(kept);
        context.out.flush();
    });
    return log.lines().isEmpty() ? CliExit::Ok : CliExit::ErrorLines;
}

#include "data/AppError.h"
#include "data/ErrorLog.h"
#include "data/FileBackups.h"
#include "editing/BackupCopies.h"
#include "shell/CliCommands.h"

int runBackups(const CliArguments &args, CliContext &context)
{
    // A copy's path alone, as ever, when it does not tell what it was kept
    // before (copies of earlier versions); otherwise a tab and that.
    for (const QString &copy : FileBackups::list(args.text(QStringLiteral("BILLFILE")))) {
        const QString reason = FileBackups::reason(copy);
        context.out << copy;
        if (!reason.isEmpty())
            context.out << '\t' << reason;
        context.out << '\n';
    }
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

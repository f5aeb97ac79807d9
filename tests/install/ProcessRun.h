#pragma once

// An installed program run to its end, as a user's shell would run it.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ProcessRun {

struct Result {
    int status = -1; // -1 when it crashed or did not finish
    QByteArray out;
    QString err;
};

// Without an environment the test's own is passed on.
inline Result run(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess process;
    process.setProcessEnvironment(env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env);
    process.start(program, args);
    Result result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("did not finish: ") + program;
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace ProcessRun

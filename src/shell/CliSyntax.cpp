#include "shell/CliSyntax.h"

#include <QCommandLineParser>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

bool fits(const QString &text, CliValue value)
{
    bool ok = true;
    if (value == CliValue::Number)
        text.toInt(&ok);
    return ok;
}

} // namespace

QString CliSyntax::synopsis() const
{
    QStringList words;
    for (const CliPositional &positional : positionals)
        words << positional.name;
    for (const CliOption &option : options) {
        words << (option.valueName.isEmpty() ? QStringLiteral("[%1]").arg(option.name)
                                             : QStringLiteral("[%1 %2]").arg(option.name, option.valueName));
    }
    return words.join(u' ');
}

std::optional<CliArguments> CliSyntax::parse(const QStringList &args) const
{
    QCommandLineParser parser;
    CliArguments result;
    for (const CliOption &option : options) {
        parser.addOption(QCommandLineOption(option.name.mid(2), QString(), option.valueName));
        result.declare(option.name);
    }

    // The parser would read "-x" as short options, "--name=value" as an
    // option with its value and a lone "--" as the end of the options, none
    // of which this command line has. So every argument but a declared
    // "--name" reaches it as a stand-in it cannot misread: its index, with
    // "--" before it where the argument starts so (an unknown option there,
    // yet still the value after an option that takes one).
    QStringList shielded{QStringLiteral("kalvinor-cli")};
    QHash<QString, QString> original;
    const auto isDeclared = [this](const QString &arg) {
        return std::any_of(options.begin(), options.end(), [&](const CliOption &option) { return option.name == arg; });
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (isDeclared(arg)) {
            shielded << arg;
            continue;
        }
        QString standIn = QString::number(i);
        if (!options.isEmpty() && arg.startsWith(QStringLiteral("--")))
            standIn.prepend(QStringLiteral("--"));
        original.insert(standIn, arg);
        shielded << standIn;
    }
    if (!parser.parse(shielded))
        return std::nullopt;
    const auto unshielded = [&original](const QString &arg) { return original.value(arg, arg); };

    const QStringList found = parser.optionNames();
    if (QSet<QString>(found.begin(), found.end()).size() != found.size())
        return std::nullopt;
    for (const CliOption &option : options) {
        const QString parserName = option.name.mid(2);
        if (!parser.isSet(parserName))
            continue;
        const QString value = option.valueName.isEmpty() ? QStringLiteral("") : unshielded(parser.value(parserName));
        if (!fits(value, option.value))
            return std::nullopt;
        result.set(option.name, value);
    }

    const QStringList given = parser.positionalArguments();
    if (given.size() != positionals.size())
        return std::nullopt;
    for (qsizetype i = 0; i < positionals.size(); ++i) {
        const CliPositional &positional = positionals.at(i);
        const QString value = unshielded(given.at(i));
        if (!fits(value, positional.value))
            return std::nullopt;
        result.declare(positional.name);
        result.set(positional.name, value);
    }
    return result;
}

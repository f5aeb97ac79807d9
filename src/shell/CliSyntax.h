#pragma once

#include "shell/CliArguments.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a value on the command line must read as.
enum class CliValue {
    Text,
    Number, // a whole number, as QString::toInt reads it
};

// An argument that stands in its place: BILLFILE, RECORD.
struct CliPositional {
    QString name;
    CliValue value = CliValue::Text;
};

// "--name" alone, or "--name VALUE" when it has a value name.
struct CliOption {
    QString name; // with its two dashes
    QString valueName = {};
    CliValue value = CliValue::Text;
    // The option draws, so its command line needs the GUI libraries.
    bool draws = false;
};

// The arguments a verb takes: every positional exactly once, in its order;
// each option at most once, anywhere, its value in the next argument.
// Anything else starting with "--" is refused, while "-x" or "-1" is a
// positional. A verb without options reads every argument as a positional,
// so a file whose name starts with dashes still reaches it.
struct CliSyntax {
    QList<CliPositional> positionals;
    QList<CliOption> options = {};

    // "BILLFILE RECORD [--discounts FILE]"
    QString synopsis() const;
    // Empty when the arguments do not fit: a usage error.
    std::optional<CliArguments> parse(const QStringList &args) const;
};

#pragma once

#include <QString>

namespace FileIdentity {

// Whether two paths lead to one file, compared by the file and not by the
// name: a link or a second hard link is the same file. False when either
// is missing.
bool same(const QString &a, const QString &b);

} // namespace FileIdentity

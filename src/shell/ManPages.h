#pragma once

#include <QString>

// The manual pages of the installed package, in man(7) markup. kalvinor-cli's
// lists the verbs from the table its usage text is made of, so the two
// cannot tell different stories.
namespace ManPages {

QString cli();
QString window();

// Text made safe for man(7): backslashes, hyphens and a leading dot or quote.
QString escaped(const QString &text);

} // namespace ManPages

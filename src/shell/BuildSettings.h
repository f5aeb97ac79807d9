#pragma once

#include <QString>
#include <QUrl>

// The two outside addresses are fixed when the program is built
// (KALVINOR_UPDATE_URL and KALVINOR_FEEDBACK_MAIL in CMake).
namespace BuildSettings {

// Where the one-line version file lies: an http or https URL ending in "/version.txt".
QUrl updateUrl();
// The maintainer's mail address, for the feedback mail.
QString feedbackMail();

} // namespace BuildSettings

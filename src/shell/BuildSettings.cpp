/*
 * Turns the two address macros into a strictly parsed QUrl and a QString.
 */
#include "shell/BuildSettings.h"

namespace BuildSettings {

QUrl updateUrl()
{
    return QUrl(QStringLiteral(KALVINOR_UPDATE_URL), QUrl::StrictMode);
}

QString feedbackMail()
{
    return QStringLiteral(KALVINOR_FEEDBACK_MAIL);
}

} // namespace BuildSettings

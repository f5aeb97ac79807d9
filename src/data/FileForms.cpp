#include "data/FileForms.h"

#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"
#include "data/TypedDates.h"

#include <QRegularExpression>

#include <algorithm>

namespace FileForms {

const QList<Known> &known()
{
    static const QList<Known> list{
        {QStringLiteral("hu_HU"), QStringLiteral("magyar"), LocaleForms(QLocale(QLocale::Hungarian, QLocale::Hungary))},
        {QStringLiteral("en_US"), QStringLiteral("amerikai angol"),
            LocaleForms(QLocale(QLocale::English, QLocale::UnitedStates))},
        {QStringLiteral("en_GB"), QStringLiteral("brit angol"),
            LocaleForms(QLocale(QLocale::English, QLocale::UnitedKingdom))},
        {QStringLiteral("de_DE"), QStringLiteral("német"), LocaleForms(QLocale(QLocale::German, QLocale::Germany))},
    };
    return list;
}

Sample sample(const CsvTable &table, int maxRows)
{
    Sample result;
    if (!table.isOpen() || maxRows < 1)
        return result;
    const auto fields = [&table](const QStringList &names) {
        QList<int> found;
        for (const QString &name : names) {
            const int field = table.findField(name);
            if (field >= 0)
                found << field;
        }
        return found;
    };
    namespace B = BillFields;
    const QList<int> dates = fields(TypedDates::billFields());
    const QList<int> numbers = fields({B::AtalanyMennyiseg, B::KorrekciosTenyezo, B::Futoertek, B::ArkategoriaINettoAra,
        B::ArkategoriaIINettoAra, B::Alapdij, B::EvesKedvezmeny, B::Oraallas, B::UtolsoOraallas,
        B::AtalanyKorrekciosTenyezo, B::AtalanyFutoertek, DiscountFields::Mennyiseg});
    const qint64 rows = table.recordCount();
    const qint64 taken = std::min<qint64>(rows, maxRows);
    for (qint64 i = 0; i < taken; ++i) {
        // Spread over the whole file, its first and last bill included.
        const int row = static_cast<int>(taken > 1 ? i * (rows - 1) / (taken - 1) : 0);
        for (const int field : dates) {
            const QString text = table.storedText(row, field);
            if (!text.isEmpty())
                result.dates << text;
        }
        for (const int field : numbers) {
            const QString text = table.storedText(row, field);
            if (!text.isEmpty())
                result.numbers << text;
        }
    }
    return result;
}

namespace {

struct Score {
    int unread = 0;
    // Texts these forms read but would write back as something else.
    int changed = 0;
    // Texts these forms would write back exactly as they stand.
    int exact = 0;
    QString firstChanged;
};

// Whether forms that read a date's text and write back another say the same
// date in other words: the same numbers in the same order ("2024.08.01" and
// "2024. 08. 01."), a four-digit year written with its last two digits
// allowed. A two-digit year written back with four was read, not merely
// copied: "01.08.24" is 24 August 2001 to the Hungarian forms.
bool sameNumbers(const QString &text, const QString &back)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    QStringList mine;
    QStringList theirs;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        mine << it.next().captured();
    for (auto it = digits.globalMatch(back); it.hasNext();)
        theirs << it.next().captured();
    if (mine.size() != theirs.size())
        return false;
    for (qsizetype i = 0; i < mine.size(); ++i) {
        const int a = mine.at(i).toInt();
        const int b = theirs.at(i).toInt();
        if (a != b && !(mine.at(i).size() == 4 && theirs.at(i).size() == 2 && a % 100 == b))
            return false;
    }
    return true;
}

// A number's text without what does not change its value as written:
// trailing zeros of the fraction and a leading plus.
QString plainDigits(QString text, QChar decimal)
{
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text.remove(0, 1);
    if (text.contains(decimal)) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(decimal))
            text.chop(1);
    }
    return text;
}

Score score(const Sample &sample, const LocaleForms &forms)
{
    Score result;
    const auto changed = [&result](const QString &text) {
        if (result.changed++ == 0)
            result.firstChanged = text;
    };
    for (const QString &text : sample.dates) {
        try {
            const QString back = forms.fromDateTime(forms.toDateTime(text));
            if (back == text)
                ++result.exact;
            else if (!sameNumbers(text, back))
                changed(text);
        } catch (const AppError &) {
            ++result.unread;
        }
    }
    for (const QString &text : sample.numbers) {
        try {
            const QString back = forms.fromNumber(forms.toNumber(text));
            if (back == text)
                ++result.exact;
            else if (plainDigits(back, forms.decimalSeparator()) != plainDigits(text, forms.decimalSeparator()))
                changed(text);
        } catch (const AppError &) {
            ++result.unread;
        }
    }
    return result;
}

} // namespace

Detected detect(const Sample &sample, const LocaleForms &user)
{
    const Score mine = score(sample, user);
    if (mine.unread == 0 && mine.changed == 0)
        return {};
    QList<Score> scores;
    int fewestUnread = mine.unread;
    for (const Known &candidate : known()) {
        scores << score(sample, candidate.forms);
        fewestUnread = std::min(fewestUnread, scores.last().unread);
    }
    // Forms that read fewer texts never win: a file of Hungarian dates with
    // one unreadable date is not handed to forms that read none of them.
    const auto fits = [fewestUnread](const Score &s) { return s.changed == 0 && s.unread == fewestUnread; };
    std::optional<qsizetype> best;
    const bool mineFits = fits(mine);
    for (qsizetype i = 0; i < scores.size(); ++i) {
        const Score &s = scores.at(i);
        if (!fits(s) || (mineFits && s.exact <= mine.exact) || (best && s.exact <= scores.at(*best).exact))
            continue;
        best = i;
    }
    if (best)
        return {Detected::Outcome::Found, known().at(*best), QString()};
    if (mineFits)
        return {};
    // The example comes from the forms that read the most of the file.
    const Score *example = &mine;
    for (const Score &s : scores) {
        if (s.changed > 0 && (example->changed == 0 || s.unread < example->unread))
            example = &s;
    }
    return {Detected::Outcome::None, std::nullopt, example->firstChanged};
}

QString refusal(const QString &fileName, const QString &example)
{
    return QStringLiteral("A(z) „%1” fájl dátumait és számait a program sem e gép területi beállításai szerint, sem "
                          "magyar, amerikai angol, brit angol vagy német formában nem tudja változatlanul olvasni "
                          "(például „%2”), ezért a fájlt nem nyitja meg, és semmit sem ír bele. Javítsa a fájlt, vagy "
                          "adja meg a formáit a kalvinor.ini „%3” beállításával (például %3=hu_HU).")
        .arg(fileName, example, kSettingKey);
}

QString note(const QString &fileName, const Known &found)
{
    return QStringLiteral("A(z) „%1” fájl dátumai és számai nem e gép területi beállításai szerint vannak írva, hanem "
                          "%2 (%3) formában (például %4 és %5): a program ezt a fájlt ezekkel a formákkal olvassa "
                          "és írja.")
        .arg(fileName, found.title, found.name, found.forms.fromDateTime(LocaleForms::makeDateTime(2024, 8, 1)),
            found.forms.fromNumber(1.5));
}

Setting setting(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty() || text.compare(QStringLiteral("auto"), Qt::CaseInsensitive) == 0)
        return {Setting::Kind::Detect, std::nullopt};
    if (text.compare(QStringLiteral("system"), Qt::CaseInsensitive) == 0)
        return {Setting::Kind::User, std::nullopt};
    // QLocale turns a name it does not know into the C locale, whose forms
    // no desktop writes.
    const QLocale locale(text);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {Setting::Kind::Unknown, std::nullopt};
    return {Setting::Kind::Fixed, LocaleForms(locale)};
}

QString unknownSettingText(const QString &value)
{
    return QStringLiteral("A kalvinor.ini „%1” beállítása („%2”) nem ismert, ezért a program minden fájl formáit "
                          "maga állapítja meg. Lehetséges értékek: auto, system vagy egy terület neve, például hu_HU.")
        .arg(kSettingKey, value);
}

} // namespace FileForms

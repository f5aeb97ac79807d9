#include "data/FileForms.h"

#include "data/AppError.h"
#include "data/BillFields.h"
#include "data/CsvTable.h"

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
    const QList<int> dates = fields({B::KezdoDatum, B::ZaroDatum, B::OraallasDatum});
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
    int unreadDates = 0;
    int unreadNumbers = 0;
    // Texts these forms would write back exactly as they stand.
    int exact = 0;

    int unread() const { return unreadDates + unreadNumbers; }
};

Score score(const Sample &sample, const LocaleForms &forms)
{
    Score result;
    for (const QString &text : sample.dates) {
        try {
            if (forms.fromDateTime(forms.toDateTime(text)) == text)
                ++result.exact;
        } catch (const AppError &) {
            ++result.unreadDates;
        }
    }
    for (const QString &text : sample.numbers) {
        try {
            if (forms.fromNumber(forms.toNumber(text)) == text)
                ++result.exact;
        } catch (const AppError &) {
            ++result.unreadNumbers;
        }
    }
    return result;
}

} // namespace

std::optional<Known> detect(const Sample &sample, const LocaleForms &user)
{
    const Score mine = score(sample, user);
    if (mine.unread() == 0)
        return std::nullopt;
    std::optional<Known> best;
    Score bestScore;
    for (const Known &candidate : known()) {
        const Score s = score(sample, candidate.forms);
        // Better on dates and on numbers alike: a number typed in the wrong
        // form into a file of the user's dates does not turn the whole file.
        if (s.unreadDates > mine.unreadDates || s.unreadNumbers > mine.unreadNumbers || s.unread() == mine.unread())
            continue;
        if (!best || s.unread() < bestScore.unread()
            || (s.unread() == bestScore.unread() && s.exact > bestScore.exact)) {
            best = candidate;
            bestScore = s;
        }
    }
    return best;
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

#include "ui/SplitHelper.h"

#include "calc/FlatSplit.h"
#include "data/AppError.h"
#include "editing/UserPrompts.h"
#include "ui/DatePicker.h"
#include "ui/ReadableColours.h"
#include "ui/UiGuard.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace {

// Laid out in pixels of the design's font. The group box's frame and title
// take what the style asks for around the client area, which grows where a
// wider font needs more room, so no text is cut off.
const QPoint groupPosition(7, 8);
const QSize clientSize(517, 204);
const int pickerWidth = 79;

QLabel *addLabel(QWidget *client, const char *name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, client);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

// The boxes have no caption of their own: a screen reader hears what the
// labels around them say, and tools find them by their object name.
template<typename Box> Box *named(Box *box, const char *name, const QString &spoken, const QRect &geometry)
{
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(spoken);
    box->setAccessibleDescription(box->objectName());
    box->setGeometry(geometry);
    return box;
}

QLineEdit *addBox(QWidget *client, const char *name, const QString &spoken, const QRect &geometry)
{
    auto *box = named(new QLineEdit(QStringLiteral("0"), client), name, spoken, geometry);
    box->setAlignment(Qt::AlignCenter);
    return box;
}

} // namespace

SplitHelper::SplitHelper(const LocaleForms &forms, UserPrompts &prompts, QWidget *parent)
    : QWidget(parent)
    , m_forms(forms)
    , m_prompts(prompts)
{
    auto *group = new QGroupBox(QStringLiteral("Havi átalánymennyiség megosztása két időszakra"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->ensurePolished();
    const QMargins frame = group->contentsMargins();
    auto *client = new QWidget(group);
    client->move(frame.left(), frame.top());

    // A date needs more than the design's width in a wide font; the end-date
    // column moves right by as much, still clear of the boxes beside it.
    const QDate start(2023, 8, 22);
    const int wider = std::clamp(DatePicker(forms.shortDateFormat(), start).sizeHint().width() - pickerWidth, 0, 40);
    auto addPicker = [&](const char *name, const QString &spoken, int left, int top) {
        return named(new DatePicker(forms.shortDateFormat(), start, client), name, spoken,
            QRect(left, top, pickerWidth + wider, 23));
    };

    // Created in the order the keyboard should visit them.
    addLabel(client, "Label3", QStringLiteral("Első időszak"), 15, 2);
    addLabel(client, "Label5", QStringLiteral("-tól"), 32, 23);
    m_date1 = addPicker("date1", QStringLiteral("Első időszak kezdete"), 64, 22);
    addLabel(client, "Label6", QStringLiteral("-ig"), 168 + wider, 26);
    m_date2 = addPicker("date2", QStringLiteral("Első időszak vége"), 197 + wider, 22);
    addLabel(client, "Label4", QStringLiteral("Második időszak"), 17, 52);
    addLabel(client, "Label7", QStringLiteral("-tól"), 32, 72);
    m_date3 = addPicker("date3", QStringLiteral("Második időszak kezdete"), 64, 72);
    addLabel(client, "Label8", QStringLiteral("-ig"), 168 + wider, 72);
    m_date4 = addPicker("date4", QStringLiteral("Második időszak vége"), 197 + wider, 72);
    addLabel(client, "Label9", QStringLiteral("Kimaradt napok száma"), 301, 2);
    m_day1 = addBox(client, "day1", QStringLiteral("Első időszak kimaradt napjainak száma"), QRect(360, 22, 61, 23));
    m_day2 = addBox(client, "day2", QStringLiteral("Második időszak kimaradt napjainak száma"), QRect(360, 72, 61, 23));
    addLabel(client, "Label10", QStringLiteral("Átalány mennyiség"), 16, 111);
    m_q0 = addBox(client, "q0", QStringLiteral("Átalány mennyiség"), QRect(64, 128, 79, 23));

    auto *calcbtn = new QToolButton(client);
    calcbtn->setObjectName(QStringLiteral("calcbtn"));
    calcbtn->setText(QStringLiteral("Kiszámol"));
    calcbtn->setAutoRaise(true);
    calcbtn->setCursor(Qt::PointingHandCursor);
    calcbtn->setFocusPolicy(Qt::StrongFocus);
    calcbtn->setGeometry(360, 111, 149, 46);
    connect(calcbtn, &QToolButton::clicked, this, &SplitHelper::calcbtnClick);

    addLabel(client, "Label11", QStringLiteral("Eredmény"), 456, 2);
    // Read-only rather than disabled: the results stay reachable with the
    // keyboard and can be copied. The window's colour behind them says they
    // take no typing.
    m_q1 = addBox(client, "q1", QStringLiteral("Eredmény, első időszak"), QRect(448, 22, 61, 23));
    m_q2 = addBox(client, "q2", QStringLiteral("Eredmény, második időszak"), QRect(448, 72, 61, 23));
    for (QLineEdit *result : {m_q1, m_q2}) {
        result->setReadOnly(true);
        // With the window's text colour too, which goes with its background.
        ReadableColours::follow(result, [](QWidget *widget) {
            const QPalette desktop = QApplication::palette(widget);
            QPalette palette = widget->palette();
            palette.setColor(QPalette::Base, desktop.color(QPalette::Window));
            palette.setColor(QPalette::Text, desktop.color(QPalette::WindowText));
            widget->setPalette(palette);
        });
    }

    auto *note = addLabel(client, "Label2",
        QStringLiteral("Ez a kalkuláció akkor lehet szükséges, amikor például kedvezményes időszak vége/eleje "
                       "(07.31/08.01) van és az átalány mennyiséget meg kell bontani a két kedvezményes "
                       "időszakra. "),
        8, 167);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    note->setEnabled(false);
    note->setGeometry(8, 167, 506, std::max(40, note->heightForWidth(506)));

    const QRect used = client->childrenRect();
    client->resize(clientSize.expandedTo(QSize(used.right() + 1, used.bottom() + 1)));
    group->setGeometry(QRect(groupPosition, client->size().grownBy(frame)));
}

QSize SplitHelper::sizeHint() const
{
    const QRect group = findChild<QGroupBox *>(QStringLiteral("GroupBox1"))->geometry();
    return QSize(group.right() + 1 + group.left(), group.bottom() + 1 + group.top());
}

void SplitHelper::calcbtnClick()
{
    // No guard of the handler's own: any error is the general error report's.
    UiGuard::toErrorBox(m_prompts, [this] {
        const FlatSplit::Input input{m_date1->pickedDate(), m_date2->pickedDate(), m_date3->pickedDate(),
            m_date4->pickedDate(), m_q0->text(), m_day1->text(), m_day2->text()};
        const FlatSplit::Shares shares = FlatSplit::compute(input, m_forms);
        m_q1->setText(shares.q1);
        m_q2->setText(shares.q2);
    });
}

#include "ui/ReadableColours.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

QColor mix(const QColor &from, const QColor &to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
        float(a.greenF() + (b.greenF() - a.greenF()) * share), float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

const double kWanted = 4.5;

class PaletteFollower : public QObject {
public:
    PaletteFollower(QWidget *widget, std::function<void(QWidget *)> apply)
        : QObject(widget)
        , m_widget(widget)
        , m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // After the widget has taken the new palette in. Only a window hears
        // of a new application palette; the widgets in it are told of the
        // palette they inherit from it. A palette apply sets itself ends
        // here too: set once more, it is no change, so no event follows.
        const QEvent::Type type = event->type();
        if (watched == m_widget && (type == QEvent::ApplicationPaletteChange || type == QEvent::PaletteChange)) {
            QTimer::singleShot(0, this, [this] {
                if (m_widget)
                    m_apply(m_widget);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    std::function<void(QWidget *)> m_apply;
};

} // namespace

double ReadableColours::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColours::on(const QColor &preferred, const QColor &background)
{
    if (contrast(preferred, background) >= kWanted)
        return preferred;
    // Away from the background: darker on a light one, lighter on a dark one.
    const QColor end
        = contrast(Qt::black, background) >= contrast(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 1; step <= 50; ++step) {
        const QColor shade = mix(preferred, end, step / 50.0);
        if (contrast(shade, background) >= kWanted)
            return shade;
    }
    return end;
}

void ReadableColours::follow(QWidget *widget, const std::function<void(QWidget *)> &apply)
{
    apply(widget);
    new PaletteFollower(widget, apply);
}

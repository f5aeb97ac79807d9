/*
 * Recomputes each child's geometry from its stored design rectangle whenever a child is placed or
 * the panel is resized. Nothing is derived from the current geometry, so repeated resizing adds up
 * no drift.
 */
#include "ui/AnchoredPanel.h"

AnchoredPanel::AnchoredPanel(const QSize &designSize, QWidget *parent)
    : QWidget(parent)
    , m_designSize(designSize)
{
}

void AnchoredPanel::place(QWidget *child, const QRect &design, Qt::Edges anchors)
{
    child->setParent(this);
    m_placements.append({child, design, anchors});
    arrange();
}

void AnchoredPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void AnchoredPanel::arrange()
{
    const int dx = width() - m_designSize.width();
    const int dy = height() - m_designSize.height();
    for (const Placement &p : m_placements) {
        QRect r = p.design;
        const bool left = p.anchors & Qt::LeftEdge;
        const bool right = p.anchors & Qt::RightEdge;
        const bool top = p.anchors & Qt::TopEdge;
        const bool bottom = p.anchors & Qt::BottomEdge;
        // In a panel 1298 wide, designed for 1198, dx is 100: a child 1182 wide becomes 1282 when
        // anchored to both sides.
        if (left && right)
            r.setWidth(std::max(0, r.width() + dx));
        else if (right)
            r.moveLeft(r.left() + dx);
        if (top && bottom)
            r.setHeight(std::max(0, r.height() + dy));
        else if (bottom)
            r.moveTop(r.top() + dy);
        p.child->setGeometry(r);
    }
}

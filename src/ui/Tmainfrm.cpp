#include "Tmainfrm.h"

#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

Tmainfrm::Tmainfrm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainfrm"));
    setWindowTitle(QStringLiteral("Kalvinor"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_version = new QLabel(QStringLiteral("1.0.0.0"), central);
    m_version->setObjectName(QStringLiteral("version"));
    layout->addWidget(m_version);
    layout->addStretch();
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    resize(1000, 700);
}

#pragma once

#include <QMainWindow>

class QLabel;

// The main window. It only lays out controls and forwards their events;
// what the events do lives in the layers below.
class Tmainfrm : public QMainWindow {
    Q_OBJECT

public:
    explicit Tmainfrm(QWidget *parent = nullptr);

private:
    QLabel *m_version;
};

#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// A caption, a text and a list to pick one line of, with OK and Mégse; a
// double click on a line picks it too.
class ListChoiceDialog : public QDialog {
    Q_OBJECT
public:
    ListChoiceDialog(const QString &caption, const QString &text, const QStringList &items, QWidget *parent = nullptr);

    // The picked line's index, or -1 while none is picked.
    int chosen() const;

private:
    QListWidget *m_list;
};

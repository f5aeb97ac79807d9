#pragma once

#include <QDialog>

#include <functional>

class BillWorkspace;
class QToolButton;

// The manual data entry dialog: every field of the current bill but
// "Státusz", computed ones included, in two columns of label and box. It is
// made once beside the main window and stays bound to the bill table for the
// whole run; the window edits the current bill before showing it modally.
class Tmanualfrm : public QDialog {
    Q_OBJECT

public:
    explicit Tmanualfrm(BillWorkspace &workspace, QWidget *parent = nullptr);

    void done(int result) override;
    // Centred on the screen each time it is shown.
    void setVisible(bool visible) override;

protected:
    // OK is the default button: Return in a box confirms, as its click does.
    void keyPressEvent(QKeyEvent *event) override;

public Q_SLOTS:
    void SpeedButton1Click();
    void SpeedButton2Click();

public:
    // Asked on every way out; the answer stays yes.
    void FormCloseQuery(bool &canClose);

private:
    void centre();
    void fitTexts();
    // "Szolgáltató szerint fizetendő" under "Fizetendő", for a bill file
    // that has the column: made when first needed, the rows below it and
    // the dialog's foot moving down a row. Without it the dialog is as
    // designed.
    void showSupplierRow();
    // Runs one button's handler; a close it asked for happens afterwards.
    void runButton(void (*handler)(BillWorkspace &, const std::function<void()> &));

    BillWorkspace &m_workspace;
    QToolButton *m_ok;
    QToolButton *m_cancel;
    QWidget *m_supplier = nullptr;
    QWidget *m_supplierLabel = nullptr;
    // The height the supplier's row adds while it is shown.
    int m_extraHeight = 0;
};

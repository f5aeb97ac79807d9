#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class BillWorkspace;
class CsvTableModel;
class ErrorLog;

// Paints and edits the cells of a data-bound grid: centred check boxes that
// a click never changes, the pick list of a column that has one, the
// closed bills' green kept on the selected cell, and a red frame around a
// cell the bill check found fault with.
class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DataGridDelegate(CsvTableModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // The in-place editor made last, while it lives.
    QWidget *openEditor() const { return m_openEditor; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void paintFindingFrame(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    CsvTableModel &m_model;
    mutable QPointer<QWidget> m_openEditor;
};

// A grid bound to a CsvTable through its model. The view's current row and
// the table's current record follow each other; the user's keys act on the
// table as a data-bound grid's do, through the workspace's actions that the
// navigator's buttons run too (Delete asks first, Down on the last row starts
// a new row, Insert inserts, Escape cancels the edit).
class DataGrid : public QTableView {
    Q_OBJECT

public:
    DataGrid(CsvTableModel &model, BillWorkspace &workspace, QWidget *parent = nullptr);

    CsvTableModel &tableModel() const { return m_model; }

    // The columns' own starting widths, then fitted to the titles and a
    // bounded sample of rows; a grid out of sight fits them when it is shown.
    void fitColumns();

    // Writes the text of an in-place editor still open into the row, as
    // leaving the cell does, and closes the editor: a button that takes no
    // focus would otherwise act on the row without what was typed last.
    void finishTyping();
    // Brings a field's cell of a row into sight and makes it the current cell.
    void showCell(int row, const QString &field);

    // Whether a cell's text is wider than its column, so the hint shows it.
    bool textOverflows(const QModelIndex &index) const;

Q_SIGNALS:
    // Sent at the moments a data-bound grid runs its handlers: a cell click
    // after the click moved the selection, key down before the grid acts on
    // the key, key up after, a wheel notch before the grid moves one record.
    // A listener's error becomes a line of the message list.
    void cellClicked();
    void keyGoingDown();
    void keyReleased();
    void wheelTurnedDown();
    void wheelTurnedUp();
    void cellDoubleClicked();
    void contextMenuAsked(const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    static bool leavesTheGrid(const QKeyEvent *event);
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void followTable(int row);
    void widenFor(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    // Where a popup menu opened from the keyboard appears, in the viewport.
    QPoint menuPoint() const;
    void userMovedTo(const QModelIndex &current);
    void finishUserMove();
    bool handleTableKey(QKeyEvent *event);
    void tell(void (DataGrid::*signal)());

    CsvTableModel &m_model;
    BillWorkspace &m_workspace;
    ErrorLog &m_errorlog;
    bool m_userMoving = false;
    // Where the user's click or key moved the view, for the table to follow
    // once the view has finished handling it.
    QPersistentModelIndex m_userMove;
    bool m_following = false;
    bool m_fitPending = false;
};

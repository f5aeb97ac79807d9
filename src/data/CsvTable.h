#pragma once

#include "AppError.h"
#include "CsvFormat.h"
#include "LocaleForms.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CsvTable;

// A field of the current row, found by name. Valid as long as the table keeps
// its field list (until it is closed or opened on another file).
class CsvField {
public:
    CsvField(CsvTable *table, int index)
        : m_table(table)
        , m_index(index)
    {
    }

    int index() const { return m_index; }
    QString name() const;

    QString text() const;
    QByteArray bytes() const;
    void setText(const QString &text);
    bool hasValue() const;
    void clear();

    double asNumber() const;
    qint32 asWhole() const;
    QDateTime asDate() const;
    void setDate(const QDateTime &value);
    void setNumber(double value);

private:
    CsvTable *m_table;
    int m_index;
};

// What observers are told, always after the operation's own effect.
struct TableEvent {
    enum class Kind {
        Opened,
        Closed,
        CurrentChanged, // another row (or a new row) became current
        Reread, // the current row was read again after store, cancel or delete
        FieldWritten,
        StateChanged, // edit began
    };
    Kind kind;
    int field = -1;
};

// An in-memory CSV table: the bill table and the discount table.
//
// A new row being inserted is kept outside the stored rows until it is stored,
// so writing the table never writes it and recordCount() never counts it.
class CsvTable {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Hook = std::function<void(CsvTable &)>;
    using Observer = std::function<void(CsvTable &, const TableEvent &)>;

    explicit CsvTable(QString name, LocaleForms forms = LocaleForms());
    CsvTable(const CsvTable &) = delete;
    CsvTable &operator=(const CsvTable &) = delete;

    const QString &name() const { return m_name; }
    const LocaleForms &forms() const { return m_forms; }
    void setForms(const LocaleForms &forms) { m_forms = forms; }

    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &fileName() const { return m_fileName; }

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    void writeToFile(const QString &fileName);

    void first();
    void last();
    void next();
    void prior();
    bool atEnd() const { return m_atEnd; }
    int recordNumber() const;
    void setRecordNumber(int number);
    int recordCount() const { return m_rows.rowCount(); }
    // Whether the row being edited or inserted has been written into.
    bool isModified() const { return m_modified; }

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    void commitPendingUpdates();
    int pendingChangeCount() const { return m_changeLog; }

    // Field list taken from the loaded file.
    const QStringList &fieldNames() const { return m_fieldNames; }
    int fieldCount() const { return static_cast<int>(m_fieldNames.size()); }
    int findField(const QString &name) const;
    CsvField fieldByName(const QString &name);

    // Current-row access by field index; reads see a pending edit.
    QByteArray fieldBytes(int field) const;
    QString fieldText(int field) const;
    bool fieldHasValue(int field) const;
    void setFieldText(int field, const QString &text);
    void clearField(int field);

    // Stored values of any row (0-based), for views that show every row.
    QString storedText(int row, int field) const;
    bool storedHasValue(int row, int field) const;

    void setBeforePost(Hook hook) { m_beforePost = std::move(hook); }
    void setAfterPost(Hook hook) { m_afterPost = std::move(hook); }
    void setAfterDelete(Hook hook) { m_afterDelete = std::move(hook); }

    int addObserver(Observer observer);
    void removeObserver(int id);

    // The table errors, with this table's name in front where it belongs.
    AppError tableError(const QString &text) const;

private:
    void checkActive() const;
    void checkEditing() const;
    void finishPendingEdit();
    void notify(TableEvent::Kind kind, int field = -1);
    const Csv::Cell &currentCell(int field) const;
    void writeValue(int field, const char *data, qsizetype length);
    QByteArray contentBytes() const;

    QString m_name;
    LocaleForms m_forms;
    QString m_fileName;
    State m_state = State::Inactive;

    QStringList m_fieldNames;
    QByteArray m_bytes;
    Csv::RowStore m_rows;
    // Index of the current row; while inserting, the place of the new row.
    int m_current = -1;
    bool m_atEnd = true;

    Csv::Row m_editRow;
    bool m_modified = false;
    int m_changeLog = 0;

    Hook m_beforePost;
    Hook m_afterPost;
    Hook m_afterDelete;
    std::vector<std::pair<int, Observer>> m_observers;
    int m_nextObserverId = 1;
};

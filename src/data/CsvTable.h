#pragma once

#include "data/AppError.h"
#include "data/CsvFormat.h"
#include "data/LocaleForms.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class CsvTable;
class SafeFile;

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

// What observers are told. Rows are numbered from 0 in the order a view shows
// them: the stored rows with the new row being inserted at its place.
//
// The row events (AboutToReset, the row pairs, RowStored) bracket a change for
// views that keep rows of their own; an observer that fails on one makes the
// operation fail once its effect is complete. The other events come after the
// operation's own effect.
struct TableEvent {
    enum class Kind {
        AboutToReset, // before open or close replaces every row
        Opened,
        Closed,
        CurrentChanged, // another row (or a new row) became current
        Reread, // the current row was read again after store, cancel or delete
        FieldWritten,
        EditBegun, // edit, insert or append put row into edit or insert state
        RowAboutToBeInserted,
        RowInserted,
        RowAboutToBeRemoved,
        RowRemoved,
        RowStored, // row was stored, its values may have changed
        // A post is about to store the row in edit or insert state: a
        // control still holding a typed value writes it now, before the
        // before-store hook looks at the row. A failure stops the store.
        AboutToPost,
    };
    Kind kind;
    int field = -1;
    int row = -1;
};

// Keeps an observer registered for as long as it lives. Whichever of the
// handle and the table goes first, the other is left safe: a table never
// calls an observer whose handle is gone, and a handle outliving its table
// does nothing.
class ObserverHandle {
public:
    ObserverHandle() = default;
    ~ObserverHandle() { reset(); }
    ObserverHandle(ObserverHandle &&other) noexcept;
    ObserverHandle &operator=(ObserverHandle &&other) noexcept;
    ObserverHandle(const ObserverHandle &) = delete;
    ObserverHandle &operator=(const ObserverHandle &) = delete;

    void reset();
    bool isActive() const { return !m_registry.expired(); }

private:
    friend class CsvTable;
    struct Registry;
    ObserverHandle(std::weak_ptr<Registry> registry, int id)
        : m_registry(std::move(registry))
        , m_id(id)
    {
    }

    std::weak_ptr<Registry> m_registry;
    int m_id = 0;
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
    // Picks the forms each file the table opens is read and written in,
    // once the file is read and before the observers hear of it (a bound
    // date picker reads the first bill at once). It must not throw. Without
    // one the table keeps its forms whatever file it opens.
    using FormsChoice = std::function<LocaleForms(const CsvTable &table)>;
    void setFormsChoice(FormsChoice choice) { m_formsChoice = std::move(choice); }
    // Fields a file gains when it is opened without them, each the empty
    // text in every row, as a last field. Opening writes nothing; the next
    // save writes them with the rest.
    void setFieldsAddedOnOpen(QStringList names) { m_addedOnOpen = std::move(names); }

    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &fileName() const { return m_fileName; }

    void open();
    // Opens this closed table on the stored rows of source, in memory and
    // with no file name, to be worked on without touching source or its file.
    // Its stores need no file to be applied, so committing them never fails.
    void openCopy(const CsvTable &source);
    // A stored row of such a copy given back the values it had when the copy
    // was opened, for a copy that computes a row, looks at it and wants no
    // more of it. The source must not have changed since.
    void restoreRow(int row, const CsvTable &source);
    void close();
    // Closes without writing the rows back, whatever was stored: for a table
    // that was only read, or one to be loaded again as the file now is. The
    // file name stays.
    void closeWithoutWriting();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    void writeToFile(const QString &fileName);

    void first();
    void last();
    void next();
    void prior();
    bool atEnd() const { return m_atEnd; }
    int recordNumber() const;
    // The current row as a view shows it (0-based), the place of a row being
    // inserted included; -1 when the table is closed or has no row.
    int currentRow() const { return isOpen() ? m_current : -1; }
    // Where the latest post stored its row (1-based), read before the
    // after-store hook moves anywhere; 0 when that post stored nothing, as
    // when the before-store hook dropped a new row.
    int lastStoredRecord() const { return m_lastStored; }
    void setRecordNumber(int number);
    int recordCount() const { return m_rows.rowCount(); }
    // Whether the row being edited or inserted has been written into.
    bool isModified() const { return m_modified; }
    // Whether stored rows changed since the own file was last read or
    // written; only then does close write it.
    bool hasUnsavedRows() const { return m_unsaved; }
    // Whether another program has replaced or changed the own file since
    // this table last read or wrote it.
    bool fileChangedElsewhere() const;

    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void remove();
    void commitPendingUpdates();
    int pendingChangeCount() const { return m_changeLog; }
    // Changes whenever the stored rows or the fields change, and is never
    // the same in two tables: what a reader derives from the rows may be
    // kept under it.
    quint64 revision() const { return m_revision; }

    // Field list taken from the loaded file.
    const QStringList &fieldNames() const { return m_fieldNames; }
    // A new last field, holding the empty text in every row, stored as a
    // change for the next write. Observers are told as of a reopened file,
    // since a view's columns come from the field list. Refused while a row is
    // being edited or inserted, and for a name that is empty or already there.
    void addField(const QString &name);
    // Takes back addField: the last field goes from the field list and from
    // every row, stored as a change for the next write, and observers are
    // told as for addField. Refused while a row is being edited or inserted,
    // and unless name is the last field.
    void removeLastField(const QString &name);
    int fieldCount() const { return static_cast<int>(m_fieldNames.size()); }
    int findField(const QString &name) const;
    CsvField fieldByName(const QString &name);

    // Current-row access by field index; reads see a pending edit.
    QByteArray fieldBytes(int field) const;
    // The same bytes without a copy, for a read that looks at them at once:
    // valid until the table changes.
    QByteArrayView fieldView(int field) const;
    QString fieldText(int field) const;
    bool fieldHasValue(int field) const;
    void setFieldText(int field, const QString &text);
    void clearField(int field);

    // Stored values of any row (0-based), for views that show every row.
    QString storedText(int row, int field) const;
    bool storedHasValue(int row, int field) const;
    // The same value's UTF-8 bytes, for a pass over many rows that reads
    // most cells without keeping them: valid until the table changes or a
    // cell of another row is read. Null without a value, as outside the
    // rows and fields.
    QByteArrayView storedBytes(int row, int field) const;
    // Several fields of one stored row at once, each as storedBytes gives it.
    void storedBytes(int row, std::span<const int> fields, std::span<QByteArrayView> values) const;

    // Rows as a view shows them: the stored rows, with the row being inserted
    // at its place and the row being edited with its pending values.
    int viewRowCount() const { return recordCount() + (m_state == State::Insert ? 1 : 0); }
    QString viewText(int row, int field) const;
    bool viewHasValue(int row, int field) const;

    // What the owner does around the table's own file. `opening` runs before
    // open reads the file, and a throw leaves the table closed; `released`
    // runs when the table lets the file go: after close, and after an open
    // that failed and left the table closed. `firstRewrite` runs once per
    // open, before the opened file is first rewritten (write to file under
    // its own name, or close); it must report its own failures, as the
    // write goes on regardless. It gets the bytes that were read when the
    // file still has the size and times it had then, or a null view.
    // `laterRewrite` runs before each later rewrite of the same open, and
    // reports its own failures too.
    struct FileHooks {
        std::function<void(const QString &fileName)> opening;
        std::function<void()> released;
        std::function<void(const QString &fileName, QByteArrayView asRead)> firstRewrite;
        std::function<void(const QString &fileName)> laterRewrite;
    };
    void setFileHooks(FileHooks hooks) { m_fileHooks = std::move(hooks); }

    void setBeforePost(Hook hook) { m_beforePost = std::move(hook); }
    void setAfterPost(Hook hook) { m_afterPost = std::move(hook); }
    void setAfterDelete(Hook hook) { m_afterDelete = std::move(hook); }

    // Whether an observer hears of each row a walk passes (see Walk) or
    // only of the row it ends on.
    enum class WalkRows { Told, Skipped };
    [[nodiscard]] ObserverHandle observe(Observer observer, WalkRows walkRows = WalkRows::Told);

    // A pass over many rows, such as the chart's walk over every bill.
    // While one lasts, an observer that only shows the current row may
    // just check each row it is told of (its failures still fail the move)
    // and show the row the walk ends on: finish() tells every observer once
    // more that the current row changed. A walk left by an exception tells
    // them too, without passing their failures on.
    class Walk {
    public:
        explicit Walk(CsvTable &table);
        ~Walk();
        Walk(const Walk &) = delete;
        Walk &operator=(const Walk &) = delete;
        void finish();

    private:
        CsvTable &m_table;
        bool m_finished = false;
    };
    bool isWalking() const { return m_walks > 0; }

    // The table errors, with this table's name in front where it belongs.
    AppError tableError(const QString &text) const;

    // Stores a pending edit or new row that holds a change and drops one
    // that holds none, as a move to another row does.
    void finishPendingEdit();

private:
    void checkActive() const;
    void checkEditing() const;
    void notify(TableEvent::Kind kind, int field = -1);
    void notifyRow(TableEvent::Kind kind, int row);
    std::exception_ptr deliver(const TableEvent &event);
    Csv::CellView editCell(int field) const;
    Csv::CellView currentCell(int field) const;
    Csv::CellView viewCell(int row, int field) const;
    void startNewRow(int place);
    void writeValue(int field, const char *data, qsizetype length);
    // Writes the stored rows through file, opened on fileName.
    void writeContent(SafeFile &file, const QString &fileName);
    void readFile();
    // A new last field, the empty text in every row.
    void appendEmptyField(const QString &name);
    void beforeRewrite(const QString &fileName);
    // Browse state on the first row of freshly opened rows, nothing pending.
    void browseFromFirstRow();

    QString m_name;
    LocaleForms m_forms;
    FormsChoice m_formsChoice;
    QStringList m_addedOnOpen;
    QString m_fileName;
    // The file as read: its bytes begin m_bytes.
    struct ReadStamp {
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
    };
    ReadStamp m_read;
    // The own file as this table last read or wrote it, and whether its
    // stored rows have changed since: a table with nothing of its own to
    // write leaves the file alone, and one that has never writes over what
    // another program wrote in the meantime (the discount file is shared by
    // every bill file and not locked).
    struct FileStamp {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp &) const = default;
    };
    static FileStamp stampOf(const QString &fileName);
    FileStamp m_known;
    bool m_unsaved = false;
    bool isOwnFile(const QString &fileName) const;
    void checkNotChangedElsewhere() const;
    State m_state = State::Inactive;

    QStringList m_fieldNames;
    // Field names by their folded key; a file's names are never equal.
    QHash<QString, int> m_fieldIndex;
    // The names looked up lately, as given: code asks for the same few
    // fields over and over, a run for every bill. Emptied with the fields.
    struct LookedUp {
        QString name;
        int index = -1;
    };
    static constexpr int kLookedUp = 256;
    mutable std::array<LookedUp, kLookedUp> m_lookedUp;
    void forgetLookedUp();
    QByteArray m_bytes;
    Csv::RowStore m_rows;
    // Index of the current row; while inserting, the place of the new row.
    int m_current = -1;
    bool m_atEnd = true;

    Csv::Row m_editRow;
    bool m_modified = false;
    int m_changeLog = 0;
    quint64 m_revision = 0;
    void touchRows();

    Hook m_beforePost;
    Hook m_afterPost;
    Hook m_afterDelete;
    int m_lastStored = 0;
    FileHooks m_fileHooks;
    bool m_rewritten = false;
    bool m_inMemory = false; // opened by openCopy
    // A copy's rows stored since it was opened and not restored yet; while
    // none is left, the bytes written for them are no one's, and the buffer
    // goes back to what the copy was opened on. A row inserted or removed
    // (or a field added) leaves that for good.
    qsizetype m_bytesAtOpen = -1;
    std::vector<bool> m_written;
    int m_writtenRows = 0;
    std::shared_ptr<ObserverHandle::Registry> m_observers;
    // The first failure of an observer on a row event, passed on at the end
    // of the operation.
    std::exception_ptr m_rowEventFailure;
    int m_walks = 0;
};

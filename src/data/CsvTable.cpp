#include "data/CsvTable.h"

#include "data/AppError.h"
#include "data/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Where the system can, a buffer of many megabytes gets its memory in 2 MiB
// pages, and the part about to be filled is mapped in one go: taking it
// 4 KiB page by page as the file is read into it costs more than the read.
void prepareLargeBuffer([[maybe_unused]] QByteArray &buffer, [[maybe_unused]] qsizetype filled)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr kLarge = 2 * 1024 * 1024;
    constexpr quintptr kPage = 4096;
    const auto start = reinterpret_cast<quintptr>(buffer.data());
    const quintptr end = start + static_cast<quintptr>(buffer.capacity());
    const quintptr first = (start + kLarge - 1) & ~(kLarge - 1);
    if (end < first + kLarge)
        return;
    ::madvise(reinterpret_cast<void *>(first), (end - first) & ~(kLarge - 1), MADV_HUGEPAGE);
    // MADV_POPULATE_WRITE (Linux 5.14); older systems refuse it, harmlessly.
    constexpr int kPopulateWrite = 23;
    const quintptr from = start & ~(kPage - 1);
    ::madvise(reinterpret_cast<void *>(from), start + static_cast<quintptr>(filled) - from, kPopulateWrite);
#endif
}

} // namespace

// ---- CsvField ---------------------------------------------------------------

QString CsvField::name() const
{
    return m_table->fieldNames().value(m_index);
}

QString CsvField::text() const
{
    return m_table->fieldText(m_index);
}

QByteArray CsvField::bytes() const
{
    return m_table->fieldBytes(m_index);
}

void CsvField::setText(const QString &text)
{
    m_table->setFieldText(m_index, text);
}

bool CsvField::hasValue() const
{
    return m_table->fieldHasValue(m_index);
}

void CsvField::clear()
{
    m_table->clearField(m_index);
}

double CsvField::asNumber() const
{
    return m_table->forms().toNumber(text());
}

qint32 CsvField::asWhole() const
{
    return m_table->forms().toWhole(text());
}

QDateTime CsvField::asDate() const
{
    return m_table->forms().toDateTime(text());
}

void CsvField::setDate(const QDateTime &value)
{
    setText(m_table->forms().fromDateTime(value));
}

void CsvField::setNumber(double value)
{
    setText(m_table->forms().fromNumber(value));
}

// ---- observers --------------------------------------------------------------

struct ObserverHandle::Registry {
    struct Entry {
        int id;
        CsvTable::Observer observer;
        CsvTable::WalkRows walkRows;
    };
    // In the order of their ids: entries are only ever appended with a new,
    // higher id, or removed.
    std::vector<Entry> entries;
    int nextId = 1;

    const Entry *find(int id) const
    {
        const auto at = std::lower_bound(
            entries.begin(), entries.end(), id, [](const Entry &e, int wanted) { return e.id < wanted; });
        return at != entries.end() && at->id == id ? &*at : nullptr;
    }
};

ObserverHandle::ObserverHandle(ObserverHandle &&other) noexcept
    : m_registry(std::move(other.m_registry))
    , m_id(std::exchange(other.m_id, 0))
{
}

ObserverHandle &ObserverHandle::operator=(ObserverHandle &&other) noexcept
{
    if (this != &other) {
        reset();
        m_registry = std::move(other.m_registry);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void ObserverHandle::reset()
{
    if (const auto registry = m_registry.lock())
        std::erase_if(registry->entries, [this](const auto &entry) { return entry.id == m_id; });
    m_registry.reset();
    m_id = 0;
}

// ---- CsvTable ---------------------------------------------------------------

CsvTable::CsvTable(QString name, LocaleForms forms)
    : m_name(std::move(name))
    , m_forms(std::move(forms))
    , m_observers(std::make_shared<ObserverHandle::Registry>())
{
}

AppError CsvTable::tableError(const QString &text) const
{
    return AppError(AppError::Kind::Table, m_name.isEmpty() ? text : m_name + QStringLiteral(" : ") + text);
}

void CsvTable::checkActive() const
{
    if (m_state == State::Inactive)
        throw tableError(QStringLiteral("Operation cannot be performed on an inactive dataset"));
}

void CsvTable::checkEditing() const
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw tableError(
            QStringLiteral("Operation not allowed, dataset \"%1\" is not in an edit or insert state.").arg(m_name));
}

std::exception_ptr CsvTable::deliver(const TableEvent &event)
{
    // Every observer hears of the change, even after one has failed. An
    // observer removed by another one on the way is not called any more.
    std::exception_ptr failure;
    // A walk tells the rows it passes only to the observers that check them.
    const bool walkRow = event.kind == TableEvent::Kind::CurrentChanged && isWalking();
    QVarLengthArray<int, 64> ids;
    for (const auto &entry : m_observers->entries) {
        if (!walkRow || entry.walkRows == WalkRows::Told)
            ids.append(entry.id);
    }
    const auto registry = m_observers;
    for (const int id : ids) {
        const ObserverHandle::Registry::Entry *entry = registry->find(id);
        if (!entry)
            continue;
        // A copy: the observer may remove itself while it runs.
        const Observer call = entry->observer;
        try {
            call(*this, event);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    return failure;
}

void CsvTable::notify(TableEvent::Kind kind, int field)
{
    // The first failure is passed on after everyone was told, with the
    // operation's effect kept.
    const std::exception_ptr failure = deliver(TableEvent{kind, field, currentRow()});
    if (const std::exception_ptr earlier = std::exchange(m_rowEventFailure, nullptr))
        std::rethrow_exception(earlier);
    if (failure)
        std::rethrow_exception(failure);
}

void CsvTable::notifyRow(TableEvent::Kind kind, int row)
{
    // The row change is under way; a failure waits for the operation's
    // closing notification.
    const std::exception_ptr failure = deliver(TableEvent{kind, -1, row});
    if (failure && !m_rowEventFailure)
        m_rowEventFailure = failure;
}

CsvTable::Walk::Walk(CsvTable &table)
    : m_table(table)
{
    ++m_table.m_walks;
}

CsvTable::Walk::~Walk()
{
    if (m_finished)
        return;
    --m_table.m_walks;
    if (m_table.isWalking() || !m_table.isOpen())
        return;
    try {
        m_table.notify(TableEvent::Kind::CurrentChanged);
    } catch (...) {
        // The failure that ended the walk is the one that counts.
    }
}

void CsvTable::Walk::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    --m_table.m_walks;
    if (!m_table.isWalking() && m_table.isOpen())
        m_table.notify(TableEvent::Kind::CurrentChanged);
}

ObserverHandle CsvTable::observe(Observer observer, WalkRows walkRows)
{
    const int id = m_observers->nextId++;
    m_observers->entries.push_back({id, std::move(observer), walkRows});
    return ObserverHandle(m_observers, id);
}

void CsvTable::open()
{
    if (isOpen())
        return;
    if (m_fileHooks.opening)
        m_fileHooks.opening(m_fileName);
    try {
        readFile();
    } catch (...) {
        if (m_fileHooks.released)
            m_fileHooks.released();
        throw;
    }
    if (m_formsChoice) {
        try {
            m_forms = m_formsChoice(*this);
        } catch (...) {
            // Forms that cannot be settled leave the file unread: nothing
            // has changed, so closing writes nothing.
            close();
            throw;
        }
    }
    // An older file gains the fields it lacks in memory only: opening
    // writes nothing, and the next save writes them.
    for (const QString &name : std::as_const(m_addedOnOpen)) {
        if (findField(name) < 0)
            appendEmptyField(name);
    }
    m_rewritten = false;
    m_inMemory = false;
    m_bytesAtOpen = -1;
    notify(TableEvent::Kind::Opened);
}

void CsvTable::readFile()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError::fileOpen(m_fileName, file.errorString());
    // Taken before the read: a change made while reading shows at the save.
    const QFileInfo stamp(m_fileName);
    ReadStamp read{stamp.size(), stamp.lastModified(), stamp.metadataChangeTime()};
    const FileStamp known = stampOf(m_fileName);
    // One read of the whole file into a buffer with room for the decoded
    // quoted cells, which the parser appends: readAll() would grow it chunk
    // by chunk, and a full buffer would be copied once more.
    const qint64 size = file.size();
    if (size > Csv::kMaxFileBytes)
        throw AppError::fileOpen(m_fileName,
            QStringLiteral("The file is too large: %1 bytes, at most %2 can be opened")
                .arg(QString::number(size), QString::number(Csv::kMaxFileBytes)));
    QByteArray bytes;
    bytes.reserve(size + size / 8 + 1024);
    prepareLargeBuffer(bytes, size);
    bytes.resize(size);
    const qint64 got = file.read(bytes.data(), size);
    if (got < 0)
        throw AppError::fileOpen(m_fileName, file.errorString());
    bytes.truncate(got);
    if (file.bytesAvailable() > 0 || !file.atEnd())
        bytes += file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError::fileOpen(m_fileName, file.errorString());
    file.close();
    if (bytes.size() != read.size)
        read = ReadStamp();
    // Text in another encoding would be rewritten with replacement
    // characters by the first save; the user has to convert it knowingly.
    // That comes first, before any fault of the lines.
    Csv::Utf8Check utf8;
    const auto notUtf8 = [&] {
        return AppError::fileOpen(m_fileName,
            QStringLiteral("Not UTF-8 text: byte 0x%1 on line %2 cannot be read")
                .arg(utf8.byte, 2, 16, QLatin1Char('0'))
                .arg(utf8.line));
    };
    Csv::Content content;
    try {
        content = Csv::parse(std::move(bytes), &utf8);
    } catch (const AppError &error) {
        if (utf8.firstInvalid >= 0)
            throw notUtf8();
        // An empty file says nothing of itself: the line names it, as an
        // empty discount file opened at start is otherwise a riddle.
        if (error.text() == Csv::kNoHeader)
            throw AppError(error.kind(), QStringLiteral("%1 \"%2\"").arg(error.text(), m_fileName));
        throw;
    }
    if (utf8.firstInvalid >= 0)
        throw notUtf8();
    notifyRow(TableEvent::Kind::AboutToReset, -1);
    m_fieldNames = std::move(content.fieldNames);
    m_fieldIndex.clear();
    forgetLookedUp();
    m_fieldIndex.reserve(m_fieldNames.size());
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i)
        m_fieldIndex.insert(Csv::fieldNameKey(m_fieldNames.at(i)), static_cast<int>(i));
    m_bytes = std::move(content.bytes);
    m_read = read;
    m_known = read.size < 0 ? FileStamp() : known;
    m_unsaved = false;
    m_rows = std::move(content.rows);
    touchRows();
    browseFromFirstRow();
}

void CsvTable::touchRows()
{
    // One count for every table, so that no two tables share a revision.
    static std::atomic<quint64> counter{0};
    m_revision = ++counter;
}

void CsvTable::browseFromFirstRow()
{
    m_state = State::Browse;
    m_current = m_rows.empty() ? -1 : 0;
    m_atEnd = m_rows.empty();
    m_editRow.clear();
    m_modified = false;
    m_changeLog = 0;
    m_lastStored = 0;
}

void CsvTable::openCopy(const CsvTable &source)
{
    source.checkActive();
    if (isOpen())
        throw tableError(QStringLiteral("Cannot open a copy on an open dataset"));
    notifyRow(TableEvent::Kind::AboutToReset, -1);
    m_fileName.clear();
    m_fieldNames = source.m_fieldNames;
    m_fieldIndex = source.m_fieldIndex;
    forgetLookedUp();
    // Shared until the copy writes: edits only ever append to the buffer.
    m_bytes = source.m_bytes;
    m_read = ReadStamp();
    m_rows = source.m_rows;
    touchRows();
    browseFromFirstRow();
    m_rewritten = false;
    m_inMemory = true;
    m_bytesAtOpen = m_bytes.size();
    m_written.assign(size_t(recordCount()), false);
    m_writtenRows = 0;
    notify(TableEvent::Kind::Opened);
}

void CsvTable::restoreRow(int row, const CsvTable &source)
{
    checkActive();
    if (!m_inMemory || row < 0 || row >= recordCount() || row >= source.recordCount())
        throw tableError(QStringLiteral("Cannot restore row %1 of a dataset that is no copy of it").arg(row));
    if (m_state != State::Browse)
        throw tableError(QStringLiteral("Cannot restore a row while a row is being edited or inserted"));
    m_rows.restoreRow(row, source.m_rows);
    if (m_bytesAtOpen >= 0 && m_written[size_t(row)]) {
        m_written[size_t(row)] = false;
        if (--m_writtenRows == 0)
            m_bytes.truncate(m_bytesAtOpen);
    }
    touchRows();
    notifyRow(TableEvent::Kind::RowStored, row);
    notify(TableEvent::Kind::Reread);
}

void CsvTable::closeWithoutWriting()
{
    m_unsaved = false;
    close();
}

void CsvTable::close()
{
    if (!isOpen())
        return;
    // The stored rows only: a pending edit or a new row is not written, and
    // rows as the file already has them are not written at all.
    if (!m_fileName.isEmpty() && m_unsaved) {
        SafeFile file(m_fileName);
        file.open();
        writeContent(file, m_fileName);
    }
    notifyRow(TableEvent::Kind::AboutToReset, -1);
    m_fieldNames.clear();
    m_fieldIndex.clear();
    forgetLookedUp();
    m_bytes.clear();
    m_read = ReadStamp();
    m_known = FileStamp();
    m_unsaved = false;
    m_rows.clear();
    touchRows();
    m_editRow.clear();
    m_modified = false;
    m_changeLog = 0;
    m_lastStored = 0;
    m_current = -1;
    m_atEnd = true;
    m_state = State::Inactive;
    if (m_fileHooks.released)
        m_fileHooks.released();
    notify(TableEvent::Kind::Closed);
}

void CsvTable::writeContent(SafeFile &file, const QString &fileName)
{
    const bool own = isOwnFile(fileName);
    if (own)
        checkNotChangedElsewhere();
    beforeRewrite(fileName);
    // Straight from the table's buffer into the file: no copy of the
    // whole content is made.
    Csv::write(
        m_fieldNames, m_bytes, m_rows, [&file](const char *data, qsizetype length) { file.append(data, length); });
    file.commit();
    if (own) {
        m_known = stampOf(m_fileName);
        m_unsaved = false;
    }
}

CsvTable::FileStamp CsvTable::stampOf(const QString &fileName)
{
    // What is not a file (gone, or a folder in its place) holds nothing
    // that a write could undo, and fails the write on its own.
#ifdef Q_OS_UNIX
    // A file saved by renaming a new one over it (as this program and most
    // editors save) is another inode; the modification time to the
    // nanosecond catches most writes in place.
    struct stat info { };
    if (::stat(QFile::encodeName(fileName).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return {static_cast<qint64>(info.st_size),
        static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec, static_cast<quint64>(info.st_dev),
        static_cast<quint64>(info.st_ino)};
#else
    const QFileInfo info(fileName);
    if (!info.isFile())
        return {};
    return {info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000, 0, 0};
#endif
}

bool CsvTable::isOwnFile(const QString &fileName) const
{
    return !m_fileName.isEmpty() && (fileName == m_fileName || QFileInfo(fileName) == QFileInfo(m_fileName));
}

bool CsvTable::fileChangedElsewhere() const
{
    if (!isOpen() || m_fileName.isEmpty())
        return false;
    const FileStamp now = stampOf(m_fileName);
    // The change time is left out: making the file read-only and back
    // changes it, not the content.
    return now.size >= 0 && now != m_known;
}

void CsvTable::checkNotChangedElsewhere() const
{
    if (fileChangedElsewhere())
        throw AppError::fileCreate(m_fileName,
            QStringLiteral("Another program has changed it since it was read here, and writing it would undo that "
                           "change, so nothing is written. Reload it (the refresh button of its navigator) to see "
                           "it as it is now, and make the change again"));
}

void CsvTable::beforeRewrite(const QString &fileName)
{
    if (fileName != m_fileName && QFileInfo(fileName) != QFileInfo(m_fileName))
        return;
    if (m_rewritten) {
        if (m_fileHooks.laterRewrite)
            m_fileHooks.laterRewrite(fileName);
        return;
    }
    if (!m_fileHooks.firstRewrite)
        return;
    m_rewritten = true;
    // Edits only ever append to the buffer, so what was read still begins it.
    QByteArrayView asRead;
    const QFileInfo now(m_fileName);
    if (m_read.size >= 0 && m_read.size <= m_bytes.size() && now.size() == m_read.size
        && now.lastModified() == m_read.modified && now.metadataChangeTime() == m_read.changed)
        asRead = QByteArrayView(m_bytes.constData(), m_read.size);
    m_fileHooks.firstRewrite(fileName, asRead);
}

void CsvTable::writeToFile(const QString &fileName)
{
    checkActive();
    SafeFile file(fileName);
    file.open();
    finishPendingEdit();
    first();
    writeContent(file, fileName);
    // Only a write that reached the disk empties the log, so a failed one
    // keeps "pending updates" true until a later write succeeds.
    m_changeLog = 0;
}

void CsvTable::finishPendingEdit()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void CsvTable::first()
{
    checkActive();
    finishPendingEdit();
    m_atEnd = m_rows.empty();
    m_current = m_rows.empty() ? -1 : 0;
    notify(TableEvent::Kind::CurrentChanged);
}

void CsvTable::last()
{
    checkActive();
    finishPendingEdit();
    m_atEnd = m_rows.empty();
    m_current = recordCount() - 1;
    notify(TableEvent::Kind::CurrentChanged);
}

void CsvTable::next()
{
    checkActive();
    finishPendingEdit();
    if (m_current + 1 < recordCount()) {
        ++m_current;
        m_atEnd = false;
        notify(TableEvent::Kind::CurrentChanged);
    } else {
        m_atEnd = true;
    }
}

void CsvTable::prior()
{
    checkActive();
    finishPendingEdit();
    if (m_current > 0) {
        --m_current;
        m_atEnd = false;
        notify(TableEvent::Kind::CurrentChanged);
    }
}

int CsvTable::recordNumber() const
{
    checkActive();
    if (m_state == State::Insert || m_rows.empty())
        return 0;
    return m_current + 1;
}

void CsvTable::setRecordNumber(int number)
{
    checkActive();
    finishPendingEdit();
    if (number < 1 || number > recordCount())
        throw tableError(QStringLiteral("Could not find the requested record."));
    m_current = number - 1;
    m_atEnd = false;
    notify(TableEvent::Kind::CurrentChanged);
}

void CsvTable::edit()
{
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_rows.empty()) {
        append();
        return;
    }
    m_editRow = m_rows.copyRow(m_bytes, m_current);
    m_modified = false;
    m_state = State::Edit;
    notify(TableEvent::Kind::EditBegun);
}

void CsvTable::insert()
{
    checkActive();
    finishPendingEdit();
    startNewRow(std::max(m_current, 0));
}

void CsvTable::append()
{
    checkActive();
    finishPendingEdit();
    startNewRow(recordCount());
}

void CsvTable::startNewRow(int place)
{
    notifyRow(TableEvent::Kind::RowAboutToBeInserted, place);
    m_current = place;
    m_editRow.assign(static_cast<size_t>(fieldCount()), Csv::Cell{});
    m_modified = false;
    m_atEnd = false;
    m_state = State::Insert;
    notifyRow(TableEvent::Kind::RowInserted, place);
    notify(TableEvent::Kind::EditBegun);
    notify(TableEvent::Kind::CurrentChanged);
}

void CsvTable::post()
{
    checkActive();
    m_lastStored = 0;
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    notify(TableEvent::Kind::AboutToPost);
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool wasEditing = m_state == State::Edit;
    if (m_beforePost)
        m_beforePost(*this);
    // The hook may have cancelled: then the row current now is stored as it
    // is, and a dropped new row was not stored at all.
    if (m_state == State::Edit) {
        m_rows.setRow(m_current, m_editRow);
        if (m_bytesAtOpen >= 0 && !m_written[size_t(m_current)]) {
            m_written[size_t(m_current)] = true;
            ++m_writtenRows;
        }
        touchRows();
        ++m_changeLog;
        m_unsaved = true;
    } else if (m_state == State::Insert) {
        m_rows.insertRow(m_current, m_editRow);
        m_bytesAtOpen = -1;
        touchRows();
        ++m_changeLog;
        m_unsaved = true;
    }
    const bool stored = m_state != State::Browse || (wasEditing && m_current >= 0);
    m_lastStored = stored ? m_current + 1 : 0;
    m_editRow.clear();
    m_modified = false;
    m_state = State::Browse;
    if (stored)
        notifyRow(TableEvent::Kind::RowStored, m_current);
    notify(TableEvent::Kind::Reread);
    if (m_afterPost)
        m_afterPost(*this);
}

void CsvTable::cancel()
{
    checkActive();
    if (m_state == State::Browse)
        return;
    const bool dropsNewRow = m_state == State::Insert;
    if (dropsNewRow)
        notifyRow(TableEvent::Kind::RowAboutToBeRemoved, m_current);
    m_editRow.clear();
    m_modified = false;
    m_state = State::Browse;
    if (dropsNewRow) {
        notifyRow(TableEvent::Kind::RowRemoved, m_current);
        // Back to the row that was current before the new one was started.
        m_current = std::min(m_current, recordCount() - 1);
        m_atEnd = m_rows.empty();
    }
    notify(TableEvent::Kind::Reread);
}

void CsvTable::remove()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw tableError(QStringLiteral("Operation cannot be performed on an empty dataset"));
    notifyRow(TableEvent::Kind::RowAboutToBeRemoved, m_current);
    m_editRow.clear();
    m_modified = false;
    m_state = State::Browse;
    m_rows.eraseRow(m_current);
    m_bytesAtOpen = -1;
    touchRows();
    ++m_changeLog;
    m_unsaved = true;
    notifyRow(TableEvent::Kind::RowRemoved, m_current);
    m_current = std::min(m_current, recordCount() - 1);
    m_atEnd = m_rows.empty();
    notify(TableEvent::Kind::Reread);
    if (m_afterDelete)
        m_afterDelete(*this);
}

void CsvTable::commitPendingUpdates()
{
    checkActive();
    finishPendingEdit();
    // A copy has no file: what it stores is all there is to apply.
    if (m_inMemory)
        m_changeLog = 0;
    if (m_changeLog > 0)
        throw AppError(AppError::Kind::Update,
            m_name
                + QStringLiteral(" : %1 stored change(s) could not be applied: the file \"%2\" was not written")
                      .arg(m_changeLog)
                      .arg(m_fileName));
}

void CsvTable::addField(const QString &name)
{
    checkActive();
    if (m_state != State::Browse)
        throw tableError(QStringLiteral("Cannot add a field while a row is being edited or inserted"));
    if (name.isEmpty())
        throw tableError(QStringLiteral("Field needs a name"));
    if (findField(name) >= 0)
        throw tableError(QStringLiteral("Duplicate field name \"%1\"").arg(name));
    notifyRow(TableEvent::Kind::AboutToReset, -1);
    appendEmptyField(name);
    ++m_changeLog;
    m_unsaved = true;
    notify(TableEvent::Kind::Opened);
}

void CsvTable::removeLastField(const QString &name)
{
    checkActive();
    if (m_state != State::Browse)
        throw tableError(QStringLiteral("Cannot remove a field while a row is being edited or inserted"));
    if (m_fieldNames.isEmpty() || Csv::fieldNameKey(m_fieldNames.last()) != Csv::fieldNameKey(name))
        throw tableError(QStringLiteral("\"%1\" is not the last field").arg(name));
    notifyRow(TableEvent::Kind::AboutToReset, -1);
    const int fields = fieldCount() - 1;
    Csv::RowStore rows(fields);
    rows.reserveRows(recordCount());
    for (int r = 0; r < recordCount(); ++r) {
        Csv::Row row = m_rows.copyRow(m_bytes, r);
        row.pop_back();
        rows.appendCells(row.data());
    }
    m_rows = std::move(rows);
    touchRows();
    m_fieldIndex.remove(Csv::fieldNameKey(m_fieldNames.takeLast()));
    ++m_changeLog;
    m_unsaved = true;
    notify(TableEvent::Kind::Opened);
}

void CsvTable::appendEmptyField(const QString &name)
{
    // Every row becomes cells: a line kept as read no longer has the
    // table's number of cells.
    const int fields = fieldCount() + 1;
    m_bytesAtOpen = -1;
    Csv::RowStore rows(fields);
    rows.reserveRows(recordCount());
    const Csv::Cell empty{static_cast<quint32>(m_bytes.size()), 0};
    for (int r = 0; r < recordCount(); ++r) {
        Csv::Row row = m_rows.copyRow(m_bytes, r);
        row.push_back(empty);
        rows.appendCells(row.data());
    }
    m_rows = std::move(rows);
    touchRows();
    m_fieldNames.append(name);
    m_fieldIndex.insert(Csv::fieldNameKey(name), fields - 1);
    forgetLookedUp();
}

int CsvTable::findField(const QString &name) const
{
    // A name is mostly the same string each time, so where its text lies
    // picks its place; the text itself decides whether it is the one there.
    const quint64 where = (quint64(quintptr(name.constData())) ^ quint64(name.size())) * 0x9E3779B97F4A7C15ULL;
    LookedUp &entry = m_lookedUp[size_t(where >> 56) % kLookedUp];
    if (!entry.name.isNull() && entry.name == name)
        return entry.index;
    const int index = m_fieldIndex.value(Csv::fieldNameKey(name), -1);
    // A copy of its own: a name over borrowed memory may change under it.
    entry.name = QString(name.constData(), name.size());
    if (entry.name.isNull())
        entry.name = QStringLiteral("");
    entry.index = index;
    return index;
}

void CsvTable::forgetLookedUp()
{
    m_lookedUp.fill(LookedUp{});
}

CsvField CsvTable::fieldByName(const QString &name)
{
    const int index = findField(name);
    if (index < 0)
        throw tableError(QStringLiteral("Field not found : \"%1\"").arg(name));
    return CsvField(this, index);
}

Csv::CellView CsvTable::editCell(int field) const
{
    const Csv::Cell &cell = m_editRow[static_cast<size_t>(field)];
    return cell.hasValue() ? Csv::CellView{m_bytes.constData() + cell.offset, cell.length} : Csv::CellView{};
}

Csv::CellView CsvTable::currentCell(int field) const
{
    if (field < 0 || field >= fieldCount())
        throw tableError(QStringLiteral("Field index %1 out of range").arg(field));
    if (m_state == State::Edit || m_state == State::Insert)
        return editCell(field);
    if (m_current < 0 || m_current >= recordCount())
        return {};
    return m_rows.cell(m_bytes, m_current, field);
}

QByteArray CsvTable::fieldBytes(int field) const
{
    checkActive();
    return currentCell(field).toByteArray();
}

QByteArrayView CsvTable::fieldView(int field) const
{
    checkActive();
    const Csv::CellView cell = currentCell(field);
    return QByteArrayView(cell.data, cell.length);
}

QString CsvTable::fieldText(int field) const
{
    checkActive();
    return currentCell(field).toString();
}

bool CsvTable::fieldHasValue(int field) const
{
    checkActive();
    return currentCell(field).hasValue();
}

void CsvTable::writeValue(int field, const char *data, qsizetype length)
{
    checkEditing();
    if (field < 0 || field >= fieldCount())
        throw tableError(QStringLiteral("Field index %1 out of range").arg(field));
    Csv::Cell &cell = m_editRow[static_cast<size_t>(field)];
    if (data) {
        const qsizetype kept = Csv::cutUtf8(data, length);
        cell.offset = static_cast<quint32>(m_bytes.size());
        cell.length = static_cast<quint16>(kept);
        m_bytes.append(data, kept);
    } else {
        cell = Csv::Cell{};
    }
    m_modified = true;
    notify(TableEvent::Kind::FieldWritten, field);
}

void CsvTable::setFieldText(int field, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    writeValue(field, utf8.constData() ? utf8.constData() : "", utf8.size());
}

void CsvTable::clearField(int field)
{
    writeValue(field, nullptr, 0);
}

Csv::CellView CsvTable::viewCell(int row, int field) const
{
    if (!isOpen() || row < 0 || row >= viewRowCount() || field < 0 || field >= fieldCount())
        return {};
    if ((m_state == State::Edit || m_state == State::Insert) && row == m_current)
        return editCell(field);
    if (m_state == State::Insert && row > m_current)
        --row;
    return m_rows.cell(m_bytes, row, field);
}

QString CsvTable::viewText(int row, int field) const
{
    return viewCell(row, field).toString();
}

bool CsvTable::viewHasValue(int row, int field) const
{
    return viewCell(row, field).hasValue();
}

QString CsvTable::storedText(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return {};
    return m_rows.cell(m_bytes, row, field).toString();
}

QByteArrayView CsvTable::storedBytes(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return {};
    const Csv::CellView cell = m_rows.cell(m_bytes, row, field);
    return QByteArrayView(cell.data, cell.length);
}

void CsvTable::storedBytes(int row, std::span<const int> fields, std::span<QByteArrayView> values) const
{
    Q_ASSERT(values.size() >= fields.size());
    if (row < 0 || row >= recordCount()) {
        std::fill(values.begin(), values.begin() + qsizetype(fields.size()), QByteArrayView());
        return;
    }
    QVarLengthArray<Csv::CellView, 32> cells(qsizetype(fields.size()));
    m_rows.cells(m_bytes, row, fields.data(), qsizetype(fields.size()), cells.data());
    for (size_t i = 0; i < fields.size(); ++i)
        values[i] = QByteArrayView(cells[qsizetype(i)].data, cells[qsizetype(i)].length);
}

bool CsvTable::storedHasValue(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return false;
    return m_rows.cell(m_bytes, row, field).hasValue();
}

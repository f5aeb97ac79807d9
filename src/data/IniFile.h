#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The settings file: read whole at creation, rewritten whole at every write,
// in exactly its own layout (QSettings would rewrite it in another).
class IniFile {
public:
    // Reads the file when it exists; throws the file-open error when it
    // exists but cannot be read.
    explicit IniFile(const QString &fileName);

    const QString &fileName() const { return m_fileName; }
    QString readText(const QString &section, const QString &key, const QString &defaultValue) const;
    // Changes the value in memory, then rewrites the file (file-creation error on failure).
    void writeText(const QString &section, const QString &key, const QString &value);

    QByteArray toBytes() const;

private:
    struct Line {
        bool comment = false;
        QString name; // the comment's whole text when comment is set
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    const Section *findSection(const QString &name) const;
    void parse(const QByteArray &bytes);

    // Whether the file holds what is in memory: false after a failed write.
    bool m_written = true;
    QString m_fileName;
    std::vector<Section> m_sections;
    bool m_byteOrderMark = false;
};

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// An ini document held in memory, with the rules the configuration file was always written by:
// section and key names compared without regard to case, values trimmed, no quoting or escaping,
// a new key at the end of its section, a new section at the end of the file.
namespace platform
{

class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &path) { Load(path); }

    // Reads the file (LF or CR LF). A missing file gives an empty document and returns false.
    bool Load(const QString &path);
    void LoadFromText(const QString &text);
    // Writes the document atomically; ownerOnly makes the file readable by its user alone.
    bool Save(const QString &path, bool ownerOnly = false) const;
    QString ToText() const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QString ReadString(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);
    QStringList Sections() const;
    QStringList Keys(const QString &section) const;
    void Clear();

    bool operator==(const IniFile &other) const { return ToText() == other.ToText(); }

private:
    struct Entry {
        QString key;
        QString value;
    };
    // Names are looked up by their case-folded form, so a document of many keys reads in linear time.
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, size_t> index; // folded key -> position in entries
        const Entry *find(const QString &key) const;
        Entry *find(const QString &key);
        void add(const QString &key, const QString &value);
        void reindex();
    };
    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;
    Section &addSection(const QString &name);
    void reindex();

    std::vector<Section> sections_;
    QHash<QString, size_t> sectionIndex_; // folded name -> position in sections_
};

} // namespace platform

#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/RtlText.h"

#include <QFile>

namespace platform
{

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (Section &s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    return const_cast<IniFile *>(this)->findSection(name);
}

bool IniFile::Load(const QString &path)
{
    sections_.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    LoadFromText(QString::fromUtf8(f.readAll()));
    return true;
}

void IniFile::LoadFromText(const QString &text)
{
    sections_.clear();
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = Trim(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = Trim(line.mid(1, line.size() - 2));
            current = findSection(name);
            if (!current) {
                sections_.push_back(Section{name, {}});
                current = &sections_.back();
            }
            continue;
        }
        if (!current) continue; // a value before any section belongs nowhere
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = Trim(eq < 0 ? line : line.left(eq));
        const QString value = eq < 0 ? QString() : Trim(line.mid(eq + 1));
        // A repeated key keeps its first value, as the reader always did.
        bool seen = false;
        for (const Entry &e : current->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) seen = true;
        if (!seen) current->entries.push_back(Entry{key, value});
    }
}

QString IniFile::ToText() const
{
    QString out;
    for (const Section &s : sections_) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\n");
        for (const Entry &e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out;
}

bool IniFile::Save(const QString &path, bool ownerOnly) const
{
    return WriteFileAtomically(path, ToText().toUtf8(), ownerOnly);
}

bool IniFile::SectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s) return false;
    for (const Entry &e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *s = findSection(section);
    if (!s) return defaultValue;
    for (const Entry &e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) return e.value;
    return defaultValue;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s) {
        sections_.push_back(Section{Trim(section), {}});
        s = &sections_.back();
    }
    const QString v = Trim(value);
    for (Entry &e : s->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = v;
            return;
        }
    }
    s->entries.push_back(Entry{Trim(key), v});
}

void IniFile::DeleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s) return;
    std::erase_if(s->entries, [&](const Entry &e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}

void IniFile::EraseSection(const QString &section)
{
    std::erase_if(sections_, [&](const Section &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

QStringList IniFile::Sections() const
{
    QStringList r;
    for (const Section &s : sections_)
        r << s.name;
    return r;
}

QStringList IniFile::Keys(const QString &section) const
{
    QStringList r;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            r << e.key;
    return r;
}

} // namespace platform

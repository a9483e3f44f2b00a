/*
 * Keeps an ini document as sections in order, each with its entries in order, and finds both
 * through hashes from the case-folded name to a position. Loading parses lines into this form and
 * ToText writes it out again, which Save and the comparison use; comments and the original blank
 * lines are not kept. The hashes hold positions, so whatever removes a section or an entry must
 * rebuild the hash for that list. Pointers from the find methods last only until the list they
 * point into grows or shrinks.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/RtlText.h"

#include <QFile>

namespace platform
{

namespace
{

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

} // namespace

const IniFile::Entry *IniFile::Section::find(const QString &key) const
{
    const auto it = index.constFind(folded(key));
    return it == index.cend() ? nullptr : &entries[*it];
}

IniFile::Entry *IniFile::Section::find(const QString &key)
{
    const auto it = index.constFind(folded(key));
    return it == index.cend() ? nullptr : &entries[*it];
}

void IniFile::Section::add(const QString &key, const QString &value)
{
    // The position is taken before the push, while the size is still the new entry's index. The
    // key must not be present yet: a second insert would redirect the hash and hide the first
    // entry.
    index.insert(folded(key), entries.size());
    entries.push_back(Entry{key, value});
}

void IniFile::Section::reindex()
{
    index.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        index.insert(folded(entries[i].key), i);
}

void IniFile::Clear()
{
    sections_.clear();
    sectionIndex_.clear();
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    const auto it = sectionIndex_.constFind(folded(name));
    return it == sectionIndex_.cend() ? nullptr : &sections_[*it];
}

IniFile::Section &IniFile::addSection(const QString &name)
{
    sectionIndex_.insert(folded(name), sections_.size());
    sections_.push_back(Section{name, {}, {}});
    // The next addSection may move the vector's storage, so this reference must not be kept across
    // it.
    return sections_.back();
}

void IniFile::reindex()
{
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.insert(folded(sections_[i].name), i);
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    // Casting const away changes nothing in the document, because the other overload only looks
    // up.
    return const_cast<IniFile *>(this)->findSection(name);
}

bool IniFile::Load(const QString &path)
{
    // LoadFromText clears too, but a file that cannot be opened must also leave the document
    // empty.
    Clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    LoadFromText(QString::fromUtf8(f.readAll()));
    return true;
}

void IniFile::LoadFromText(const QString &text)
{
    Clear();
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = Trim(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = Trim(line.mid(1, line.size() - 2));
            // A section named twice is continued, not added again. Setting current anew at each
            // heading also means that growth of sections_ cannot leave it dangling.
            current = findSection(name);
            if (!current) current = &addSection(name);
            continue;
        }
        if (!current) continue; // a value before any section belongs nowhere
        // Only the first '=' divides: "a=b=c" gives key "a" and value "b=c". A line without one
        // becomes a key with an empty value, and is written back as "key=".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = Trim(eq < 0 ? line : line.left(eq));
        const QString value = eq < 0 ? QString() : Trim(line.mid(eq + 1));
        // A repeated key keeps its first value, as the reader always did.
        if (!current->find(key)) current->add(key, value);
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
    return s && s->find(key);
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *s = findSection(section);
    const Entry *e = s ? s->find(key) : nullptr;
    return e ? e->value : defaultValue;
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s) s = &addSection(Trim(section));
    const QString v = Trim(value);
    if (Entry *e = s->find(key)) {
        // The key keeps its place and its first spelling.
        e->value = v;
        return;
    }
    s->add(Trim(key), v);
}

void IniFile::DeleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s) return;
    if (!s->find(key)) return;
    const QString wanted = folded(key);
    std::erase_if(s->entries, [&](const Entry &e) { return folded(e.key) == wanted; });
    // Later entries have moved up: with a, b and c, removing a takes b from position 1 to 0. The
    // section stays, even when it is now empty.
    s->reindex();
}

void IniFile::EraseSection(const QString &section)
{
    if (!findSection(section)) return;
    const QString wanted = folded(section);
    std::erase_if(sections_, [&](const Section &s) { return folded(s.name) == wanted; });
    // Only section positions shifted; each section carries its own key hash along.
    reindex();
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

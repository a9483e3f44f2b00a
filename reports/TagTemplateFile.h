#pragma once

#include <QString>

#include <optional>

// A tag or label template file (".tag"): one section headed "Brosk Tag Template" of three lines, the
// kind ("Tag" or "Label"), the page setup and the field list of a tag report, each as the definition
// holds it. Written by the safe sectioned writer (no "EOF" after the one section), read by its reader.

inline const QString kTagTemplateHeader = QStringLiteral("Brosk Tag Template");
inline const QString kTagTemplateFilter = QStringLiteral("Tag Template Files (*.tag)|*.tag");
inline const QString kTagTemplateExtension = QStringLiteral("tag");

struct TTagTemplate {
    bool isTag = false;
    QString setup;
    QString fieldList;

    bool operator==(const TTagTemplate &) const = default;
};

// Writes the template; an existing file is first copied to "Backup of <name>" in the backup folder.
// True when the file was written.
bool TagTemplateWrite(const QString &fileName, const TTagTemplate &layout);
// The template of a file; none when the file does not exist. A file that cannot be read gives an empty
// label template; only the exact kind "Tag" is a tag.
std::optional<TTagTemplate> TagTemplateRead(const QString &fileName);

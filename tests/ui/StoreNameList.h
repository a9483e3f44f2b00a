#pragma once

#include "foundation/Main.h"
#include "foundation/StrCase.h"
#include "foundation/StrListFile.h"
#include "platform/RtlText.h"

// Installs the store's name-list rule the way the combo helpers rely on it (trimmed, proper-cased,
// references decoded; appended when absent ignoring case) for the lifetime of a test.
class ScopedStoreNameList
{
public:
    ScopedStoreNameList()
    {
        MainStoreQueries().IndexOfProperName = [](QStringList &list, const QString &text) {
            QString name = StrProperCase(platform::Trim(text));
            StrDecodeEntities(name);
            if (name.isEmpty() && !list.isEmpty()) return 0;
            for (qsizetype i = 0; i < list.size(); ++i)
                if (list.at(i).compare(name, Qt::CaseInsensitive) == 0) return int(i) + 1;
            list.append(name);
            return 0;
        };
    }
    ~ScopedStoreNameList() { MainStoreQueries().IndexOfProperName = nullptr; }
    ScopedStoreNameList(const ScopedStoreNameList &) = delete;
    ScopedStoreNameList &operator=(const ScopedStoreNameList &) = delete;
};

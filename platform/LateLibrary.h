#pragma once

#include <QLibrary>
#include <QString>

#include <mutex>

namespace platform
{

// A shared library that serves one feature, loaded the first time the feature is used rather than at every
// start of the program (loading and relocating it, and the libraries it needs, cost each start). Table is a
// struct of function pointers and a `loaded` flag; fill(library, table) looks the functions up by name and
// says whether every one was found. The library stays loaded for the run.
template <typename Table, typename Fill> const Table &LateLibraryTable(const char *fileName, Fill fill)
{
    static Table table;
    static std::once_flag once;
    std::call_once(once, [&] {
        QLibrary library(QString::fromLatin1(fileName));
        if (!library.load()) return;
        Table t;
        if (!fill(library, t)) return;
        t.loaded = true;
        table = t;
    });
    return table;
}

// One function of the table, by its name in the library.
template <typename F> bool LateLibraryResolve(QLibrary &library, const char *name, F &function)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

} // namespace platform

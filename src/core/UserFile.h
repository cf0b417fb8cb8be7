#pragma once

#include <functional>
#include <string>

#include "core/IResourceMgr.h"
#include "core/Node.h"

namespace sds {

// Reads a file the user keeps and may damage (the presets, the equipment, a
// force-function template) and hands its document element `element` to `use`,
// which throws when it cannot use it. A file on disk that is not readable XML,
// has another document element or is refused by `use` would stop every start
// until the user found and removed it: it is set aside (SetFileAside), a
// warning is logged, and the built-in copy is handed to `use`
// in its place when there is one; `withoutCopy` tells the user what happens
// when there is none. Returns the notice for the user, naming the file, what
// is wrong in it and what became of it; empty when the file was used.
// Throws what `use` or the reader throws when there is no file on disk (the
// built-in copy is the program's own).
std::string UseUserFile(IResourceMgr& resources, const std::string& path, const std::string& element,
                        const std::function<void(const xml::CNodePtr&)>& use,
                        const std::string& withoutCopy = "It is left out.");

// The tree of a file the program cannot do without for what it is doing (the
// physics of a jump), its document element `element`: the root the reader
// gives, which names the file to its nodes while it is held. Throws
// CException "The file <path> cannot be used (<reason>)" when it is not
// readable XML or its document element is another; the reader's own failure
// when it is missing.
xml::CNodePtr LoadDocument(IResourceMgr& resources, const std::string& path, const std::string& element);

// Removes the temporary copy an interrupted save left beside `file`, or, for
// `folder`, every one in it; each removal is logged.
void RemoveUnfinishedWrite(const std::string& file);
void RemoveUnfinishedWritesIn(const std::string& folder);

// Renames the file that cannot be used to "<path>.bad", or, when an earlier
// one is there, "<path>.bad.2", "<path>.bad.3" and so on: no file set aside
// is ever replaced. Returns the new name; empty when the file could not be
// renamed, `failure` then saying why.
std::string SetFileAside(const std::string& path, std::string& failure);

} // namespace sds

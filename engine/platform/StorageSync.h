#pragma once
// Makes files just written durable where the file system alone does not: in the browser the
// save folder is an in-memory copy of the page's IndexedDB, which the page copies back after each
// call. On the desktop the file system is the storage and this does nothing.

namespace eng {

/// Asks the platform to persist the files written so far; returns at once.
void syncStorage();

}  // namespace eng

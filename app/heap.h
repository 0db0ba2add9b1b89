#pragma once

// Prepares the process heap for large trigger files; call once, first thing in main.
// A file of 100,000 triggers becomes several hundred megabytes of tree items, and on
// machines where the kernel hands out memory page by page at a high price (virtual
// machines above all) touching that memory cost more than building the tree. The heap
// is grown ahead in one piece that asks for huge pages, and what a closed file freed is
// kept for the next one. Only where the C library is glibc; elsewhere nothing happens.
void qvPrepareHeap();

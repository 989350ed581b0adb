#pragma once
// The check a Paradox table file passes before pxlib reads it. pxlib trusts the file's header: a
// field whose length does not fit its type makes its getters write past their buffers, a block
// chain that points back into itself keeps it reading forever, and a record count that does not
// match the blocks makes it read fewer rows than the table has. Each is refused here, with the
// reason, by reading only the header and the block headers (a file of any size is checked in a
// number of reads bounded by its block count).

#include <QString>
#include <optional>

class QIODevice;

// What is wrong with the table file open on `device` (read from position 0), or nothing when
// its header, field descriptions and block chain are consistent with each other and the file's
// size. The reason is a phrase for "The table ... cannot be read: <reason>".
std::optional<QString> ParadoxFileFault(QIODevice &device);

// The records the header of a table file counts; call it only for a file ParadoxFileFault has
// passed (it then equals the records its blocks hold). -1 when the header cannot be read.
qint64 ParadoxRecordCount(QIODevice &device);

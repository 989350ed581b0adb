#pragma once
// The database's failures in the words the user sees.

#include "Errors.h"

#include <QString>

class QSqlError;

// What the database engine says went wrong, without the driver's words around it ("Unable to
// fetch row"); a write refused because the file is read-only says so plainly.
QString DatabaseMessage(const QSqlError &error);

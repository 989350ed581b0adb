#pragma once
// The demand per shift kind (plan/RotationCheck.h) as the table Demand holds it.

#include "RotationCheck.h"

#include <QList>
#include <QString>

class TMdlData;

// The demand of every kind that has one, by Sa_no, with the kind's code; rows of kinds that are
// gone are left out. None in a file made before the demand.
QList<KindDemand> DemandRows(const TMdlData &data);

// Stores "CODE=MO,TU,WE,TH,FR,SA,SU[,HOLIDAY]" for the kind with that code (the first by Sa_no),
// or clears it for "CODE=", in one write. Throws TlError, with nothing stored, for a text
// ParseDemand refuses or a file that cannot take the demand. Returns what was read.
DemandAssignment SetDemand(TMdlData &data, const QString &assignment);

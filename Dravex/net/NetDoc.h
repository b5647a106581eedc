#pragma once
// The program-net document (workspace 1). The net model and the .nt2 file
// are not built yet; the document holds only the path of the file opened.

#include "DravexDoc.h"

class CNetDoc : public CDravexDoc {};

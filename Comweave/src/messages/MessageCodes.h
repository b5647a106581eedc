#pragma once
// Logger message codes (TSM_...). They are part of the library's interface,
// so their one definition is in the public header; the library's own code
// also names them as comweave::TSM_....

#include "Comweave.h"

namespace comweave {

using ::TSM_ERRORFLAG;
using ::TSM_STATEGET;
using ::TSM_TIMESET;
using ::TSM_SFLAGCLR;
using ::TSM_PASSWD;
using ::TSM_PASSMAN;
using ::TSM_PANELGET;
using ::TSM_PANELSET;
using ::TSM_RUN;
using ::TSM_BASECFG;
using ::TSM_CFGET;
using ::TSM_CFSET;
using ::TSM_CFENUM;
using ::TSM_PWSTATUS;
using ::TSM_HTTPASS;
using ::TSM_HTEST;
using ::TSM_RESET;
using ::TSM_RTEXGET;
using ::TSM_OOBS;
using ::TSM_BRATE;
using ::TSM_DISCO;
using ::TSM_UTEST;
using ::TSM_PING;
using ::TSM_GENERROR;
using ::TSM_NETGET;
using ::TSM_NETSET;
using ::TSM_NETPARM;
using ::TSM_NETINIT;
using ::TSM_IOPIGET;
using ::TSM_IOPISET;
using ::TSM_RTTID;
using ::TSM_RTGET;
using ::TSM_RTSTREAMREQ;
using ::TSM_RTSTREAMDATA;
using ::TSM_ICPMSG;
using ::TSM_ICONMSG;
using ::TSM_ICONSTRUCT;
using ::TSM_RTFGET;
using ::TSM_RTEGET;
using ::TSM_RTWGET;
using ::TSM_FATALEXCEPTION;
using ::TSM_ERROREXCEPTION;
using ::TSM_WARNINGEXCEPTION;
using ::TSM_NOTIFYVALUE;
using ::TSM_TRACETEXT;
using ::TSM_TBENUM;
using ::TSM_LISTSESSIONS;
using ::TSM_LISTFILES;
using ::TSM_LISTSEQUENTIAL;
using ::TSM_LISTSPECIALICON;
using ::TSM_LOGCURRENTDATA;
using ::TSM_FILEGET;
using ::TSM_ERASEALL;
using ::TSM_ERASESESSION;
using ::TSM_ERASEFILE;
using ::TSM_FULLPATHFILEGET;
using ::TSM_FILESIZEGET;
using ::TSM_DBMSET;
using ::TSM_MEMREAD;
using ::TSM_MEMWRITE;
using ::TSM_FLASHINIT;
using ::TSM_FLASHDATA;
using ::TSM_FLASHEXEC;
using ::TSM_FLASHVERIFY;
using ::TSM_VFSINIT;
using ::TSM_VFSDATA;
using ::TSM_VFSVERIFY;
using ::TSM_DBFGET;
using ::TSM_DBFCTL;
using ::TSM_TBTRAN;
using ::TSM_TBFLASH;
using ::TSM_READCAL;
using ::TSM_MBTRAN;

}  // namespace comweave

#pragma once
// Logger message codes. The 16-bit message word of a packet carries the code;
// bit TSM_ERRORFLAG marks an error reply, so a received code is the word
// masked with 0xEFFF. Codes 0xE000 and above are sent by the logger unasked.

#include <cstdint>

namespace comweave {

// State, clock, run control, front panel, passwords, configuration, link, tests.
constexpr std::uint16_t TSM_STATEGET = 0;
constexpr std::uint16_t TSM_TIMESET = 2;
constexpr std::uint16_t TSM_SFLAGCLR = 3;
constexpr std::uint16_t TSM_PASSWD = 4;
constexpr std::uint16_t TSM_PASSMAN = 5;
constexpr std::uint16_t TSM_PANELGET = 6;
constexpr std::uint16_t TSM_PANELSET = 7;
constexpr std::uint16_t TSM_RUN = 8;
constexpr std::uint16_t TSM_BASECFG = 9;
constexpr std::uint16_t TSM_CFGET = 11;
constexpr std::uint16_t TSM_CFSET = 12;
constexpr std::uint16_t TSM_CFENUM = 13;
constexpr std::uint16_t TSM_PWSTATUS = 17;
constexpr std::uint16_t TSM_HTTPASS = 18;
constexpr std::uint16_t TSM_HTEST = 26;
constexpr std::uint16_t TSM_RESET = 27;
constexpr std::uint16_t TSM_RTEXGET = 28;
constexpr std::uint16_t TSM_OOBS = 29;
constexpr std::uint16_t TSM_BRATE = 30;
constexpr std::uint16_t TSM_DISCO = 31;
constexpr std::uint16_t TSM_UTEST = 48;
constexpr std::uint16_t TSM_PING = 4064;
constexpr std::uint16_t TSM_GENERROR = 4068;
constexpr std::uint16_t TSM_ERRORFLAG = 0x1000;  // bit of the message word, not a code

// Net image transfer, I/O points, icons of the running net, real-time values.
constexpr std::uint16_t TSM_NETGET = 32;
constexpr std::uint16_t TSM_NETSET = 33;
constexpr std::uint16_t TSM_NETPARM = 34;
constexpr std::uint16_t TSM_NETINIT = 35;
constexpr std::uint16_t TSM_IOPIGET = 64;
constexpr std::uint16_t TSM_IOPISET = 65;
constexpr std::uint16_t TSM_RTTID = 68;
constexpr std::uint16_t TSM_RTGET = 69;
constexpr std::uint16_t TSM_RTSTREAMREQ = 70;
constexpr std::uint16_t TSM_RTSTREAMDATA = 71;  // from the logger: a block of the value stream
constexpr std::uint16_t TSM_ICPMSG = 128;
constexpr std::uint16_t TSM_ICONMSG = 129;
constexpr std::uint16_t TSM_ICONSTRUCT = 130;
constexpr std::uint16_t TSM_RTFGET = 192;
constexpr std::uint16_t TSM_RTEGET = 193;
constexpr std::uint16_t TSM_RTWGET = 194;

// Sent by the logger unasked.
constexpr std::uint16_t TSM_FATALEXCEPTION = 0xE000;
constexpr std::uint16_t TSM_ERROREXCEPTION = 0xE001;
constexpr std::uint16_t TSM_WARNINGEXCEPTION = 0xE002;
constexpr std::uint16_t TSM_NOTIFYVALUE = 0xE020;
constexpr std::uint16_t TSM_TRACETEXT = 0xE021;

// Sessions and files, firmware, web file system, module bus, diagnostics.
constexpr std::uint16_t TSM_TBENUM = 10;
constexpr std::uint16_t TSM_LISTSESSIONS = 96;
constexpr std::uint16_t TSM_LISTFILES = 97;
constexpr std::uint16_t TSM_LISTSEQUENTIAL = 98;
constexpr std::uint16_t TSM_LISTSPECIALICON = 99;
constexpr std::uint16_t TSM_LOGCURRENTDATA = 100;
constexpr std::uint16_t TSM_FILEGET = 101;
constexpr std::uint16_t TSM_ERASEALL = 102;
constexpr std::uint16_t TSM_ERASESESSION = 103;
constexpr std::uint16_t TSM_ERASEFILE = 104;
constexpr std::uint16_t TSM_FULLPATHFILEGET = 105;
constexpr std::uint16_t TSM_FILESIZEGET = 106;
constexpr std::uint16_t TSM_DBMSET = 4065;
constexpr std::uint16_t TSM_MEMREAD = 4066;
constexpr std::uint16_t TSM_MEMWRITE = 4067;
constexpr std::uint16_t TSM_FLASHINIT = 4069;
constexpr std::uint16_t TSM_FLASHDATA = 4070;
constexpr std::uint16_t TSM_FLASHEXEC = 4071;
constexpr std::uint16_t TSM_FLASHVERIFY = 4072;
constexpr std::uint16_t TSM_VFSINIT = 4075;
constexpr std::uint16_t TSM_VFSDATA = 4076;
constexpr std::uint16_t TSM_VFSVERIFY = 4077;
constexpr std::uint16_t TSM_DBFGET = 4079;
constexpr std::uint16_t TSM_DBFCTL = 4080;
constexpr std::uint16_t TSM_TBTRAN = 4081;
constexpr std::uint16_t TSM_TBFLASH = 4082;
constexpr std::uint16_t TSM_READCAL = 4084;
constexpr std::uint16_t TSM_MBTRAN = 4087;

}  // namespace comweave

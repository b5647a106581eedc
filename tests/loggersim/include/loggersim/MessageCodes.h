/*
 * Gives the test peer and its tests one set of numbers for picking a reply and for reading the
 * word of a recorded frame. LoggerPeer files standing, queued and delayed answers under these
 * values, so two names sharing a number would also share their answers. Bit 12 is clear in each
 * code here, which leaves it free to mark an error reply: TSM_MBTRAN is 0x0FF7, and its error
 * reply goes out as 0x1FF7. The list has gaps, and a code without any answer gets what
 * SetUnknownReply sets, by default nothing.
 */
#pragma once
// The logger's message codes, as the peer answers them: the 16-bit message
// word of a packet carries the code, and the error flag marks an error
// reply. Written here from the protocol, not taken from the library, so that
// a wrong code in the library shows up in the tests instead of being made
// the same way on both ends.

#include <cstdint>

namespace loggersim {

// Zero is a real code, so it cannot stand for "no message": a SentFrame left at its defaults
// carries the same word as this one.
inline constexpr std::uint16_t TSM_STATEGET         = 0;
inline constexpr std::uint16_t TSM_TIMESET          = 2;
inline constexpr std::uint16_t TSM_SFLAGCLR         = 3;
inline constexpr std::uint16_t TSM_PASSWD           = 4;
inline constexpr std::uint16_t TSM_PASSMAN          = 5;
inline constexpr std::uint16_t TSM_PANELGET         = 6;
inline constexpr std::uint16_t TSM_PANELSET         = 7;
inline constexpr std::uint16_t TSM_RUN              = 8;
inline constexpr std::uint16_t TSM_BASECFG          = 9;
inline constexpr std::uint16_t TSM_TBENUM           = 10;
inline constexpr std::uint16_t TSM_CFGET            = 11;
inline constexpr std::uint16_t TSM_CFSET            = 12;
inline constexpr std::uint16_t TSM_CFENUM           = 13;
inline constexpr std::uint16_t TSM_PWSTATUS         = 17;
inline constexpr std::uint16_t TSM_HTTPASS          = 18;
inline constexpr std::uint16_t TSM_HTEST            = 26;
inline constexpr std::uint16_t TSM_RESET            = 27;
inline constexpr std::uint16_t TSM_RTEXGET          = 28;
inline constexpr std::uint16_t TSM_OOBS             = 29;
inline constexpr std::uint16_t TSM_BRATE            = 30;
inline constexpr std::uint16_t TSM_DISCO            = 31;
inline constexpr std::uint16_t TSM_NETGET           = 32;
inline constexpr std::uint16_t TSM_NETSET           = 33;
inline constexpr std::uint16_t TSM_NETPARM          = 34;
inline constexpr std::uint16_t TSM_NETINIT          = 35;
inline constexpr std::uint16_t TSM_UTEST            = 48;
inline constexpr std::uint16_t TSM_IOPIGET          = 64;
inline constexpr std::uint16_t TSM_IOPISET          = 65;
inline constexpr std::uint16_t TSM_RTTID            = 68;
inline constexpr std::uint16_t TSM_RTGET            = 69;
inline constexpr std::uint16_t TSM_RTSTREAMREQ      = 70;
inline constexpr std::uint16_t TSM_RTSTREAMDATA     = 71;
// In hex this run starts at 0x60, the next at 0x80 and the one after at 0xC0, which helps when
// matching codes to wire bytes.
inline constexpr std::uint16_t TSM_LISTSESSIONS     = 96;
inline constexpr std::uint16_t TSM_LISTFILES        = 97;
inline constexpr std::uint16_t TSM_LISTSEQUENTIAL   = 98;
inline constexpr std::uint16_t TSM_LISTSPECIALICON  = 99;
inline constexpr std::uint16_t TSM_LOGCURRENTDATA   = 100;
inline constexpr std::uint16_t TSM_FILEGET          = 101;
inline constexpr std::uint16_t TSM_ERASEALL         = 102;
inline constexpr std::uint16_t TSM_ERASESESSION     = 103;
inline constexpr std::uint16_t TSM_ERASEFILE        = 104;
inline constexpr std::uint16_t TSM_FULLPATHFILEGET  = 105;
inline constexpr std::uint16_t TSM_FILESIZEGET      = 106;
inline constexpr std::uint16_t TSM_ICPMSG           = 128;
inline constexpr std::uint16_t TSM_ICONMSG          = 129;
inline constexpr std::uint16_t TSM_ICONSTRUCT       = 130;
inline constexpr std::uint16_t TSM_RTFGET           = 192;
inline constexpr std::uint16_t TSM_RTEGET           = 193;
inline constexpr std::uint16_t TSM_RTWGET           = 194;
// From here the codes run from 0x0FE0 to 0x0FF7, just under the error flag. A code of 4096 would
// be the flag itself and would read as an error reply to code 0.
inline constexpr std::uint16_t TSM_PING             = 4064;
inline constexpr std::uint16_t TSM_DBMSET           = 4065;
inline constexpr std::uint16_t TSM_MEMREAD          = 4066;
inline constexpr std::uint16_t TSM_MEMWRITE         = 4067;
inline constexpr std::uint16_t TSM_GENERROR         = 4068;
inline constexpr std::uint16_t TSM_FLASHINIT        = 4069;
inline constexpr std::uint16_t TSM_FLASHDATA        = 4070;
inline constexpr std::uint16_t TSM_FLASHEXEC        = 4071;
inline constexpr std::uint16_t TSM_FLASHVERIFY      = 4072;
inline constexpr std::uint16_t TSM_VFSINIT          = 4075;
inline constexpr std::uint16_t TSM_VFSDATA          = 4076;
inline constexpr std::uint16_t TSM_VFSVERIFY        = 4077;
inline constexpr std::uint16_t TSM_DBFGET           = 4079;
inline constexpr std::uint16_t TSM_DBFCTL           = 4080;
inline constexpr std::uint16_t TSM_TBTRAN           = 4081;
// An error reply is also the normal answer to operation 3, with the module's status as its error
// code. With busyPolls at 2, two queries get 9 and the third gets finalStatus.
inline constexpr std::uint16_t TSM_TBFLASH          = 4082;
inline constexpr std::uint16_t TSM_READCAL          = 4084;
// A refusal puts its reason in the payload's first word, such as 0x000B for an absent slave; a
// silent slave leaves the request unanswered, so the sender has to time out.
inline constexpr std::uint16_t TSM_MBTRAN           = 4087;
// Sent unasked, with the severity in the low bits. 0xE000 & 0x1000 is 0, so the high value is not
// mistaken for an error reply.
inline constexpr std::uint16_t TSM_FATALEXCEPTION   = 0xE000;
inline constexpr std::uint16_t TSM_ERROREXCEPTION   = 0xE001;
inline constexpr std::uint16_t TSM_WARNINGEXCEPTION = 0xE002;
inline constexpr std::uint16_t TSM_NOTIFYVALUE      = 0xE020;
inline constexpr std::uint16_t TSM_TRACETEXT        = 0xE021;

// Bit of the message word of an error reply; the code is the word without it.
inline constexpr std::uint16_t TSM_ERRORFLAG = 0x1000;

}  // namespace loggersim

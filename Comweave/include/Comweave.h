/* Comweave: the logger communications library.
 *
 * Every request to a logger is a Cx function that takes the requesting
 * window's handle first and returns at once with a result code. The outcome
 * arrives later as exactly one WM_COMMS_REPLY (lParam: a CReplyMessage the
 * receiver deletes) or one WM_COMMS_TIMEOUT (wParam: sequence number,
 * lParam: message code) posted to that window while it still exists.
 * A request that was not sent (any result but TS_COMM_OK) produces neither.
 * Messages a logger sends unasked go to the thread registered with
 * CxSetCommsThreadID as WM_COMMS_UNSOLICITED.
 *
 * Window handles and thread ids are those of the platform message layer
 * (plat/Window.h, plat/plat_c.h), in libBrackwenPlatform.so, which this
 * library needs: a C host links both, and its message windows live in the
 * one registry the library posts to.
 *
 * Every export returns a 32-bit int result code (CxGetCommsStatus: the link
 * status word) and never lets an exception out. Texts are zero-terminated
 * 8-bit strings; fixed-width names and keys (8-byte session names and list
 * keys, 12-byte file names) are passed as pointers to that many bytes.
 * Settings are kept in memory only; each load starts from the defaults. */
#ifndef COMWEAVE_H
#define COMWEAVE_H

#include <stdint.h>

#if defined(__GNUC__)
#define CX_API __attribute__((visibility("default")))
#else
#define CX_API
#endif

#ifdef __cplusplus
#define CX_NOEXCEPT noexcept
#else
#define CX_NOEXCEPT
#endif

/* Result codes of every export except CxGetCommsStatus. */
#define TS_COMM_OK 0
#define TS_COMM_UNINITIALIZED 1 /* the link is not started or has failed; nothing was sent */
#define TS_COMM_ERROR 2         /* the operation failed, or an exception was caught inside the call */
#define TS_COMM_BAD_PARAMETER 3 /* a limit was passed, a buffer is too small or a pointer is missing */

/* The link status word (CxGetCommsStatus). The low values are exclusive;
 * the modem bit combines with them. */
#define TS_LINK_NOT_STARTED 1       /* every request answers TS_COMM_UNINITIALIZED */
#define TS_LINK_SERIAL_OPEN 2
#define TS_LINK_NET_CONNECTED 4
#define TS_LINK_NET_NOT_CONNECTED 8 /* network transport started, not connected */
#define TS_LINK_MODEM_MODE 0x40
#define TS_LINK_STATUS_FAILED 128   /* the status query itself failed */

/* Messages the library posts to its callers. */
#define WM_COMMS_REPLY 0x5F5       /* window: lParam CReplyMessage*, the receiver deletes it */
#define WM_COMMS_TIMEOUT 0x5F6     /* window: wParam sequence number, lParam message code */
#define WM_COMMS_UNSOLICITED 0x5F7 /* thread: lParam CReplyMessage*, the receiver deletes it */
#define WM_COMMS_MODEMLINE 0x5F8   /* window: lParam char[] line with its end-of-line character
                                      and a terminating zero, the receiver frees it (delete[]) */

/* Bit of the message word that marks an error reply. The payload of an
 * error reply begins with the logger's 16-bit error code, which the
 * library delivers in host order: readers use the value as it stands and
 * show it as the logger sent it ("%04X"). */
#define TS_ERROR_REPLY_BIT 0x1000

/* Logger message codes: the 16-bit message word of a packet carries the
 * code; a received code is the word without TSM_ERRORFLAG. Codes 0xE000 and
 * above are sent by the logger unasked. Typed constants in C++, enumeration
 * constants in C. */
#ifdef __cplusplus
#define CX_MESSAGE_CODE(name, value) inline constexpr uint16_t name = value;
#else
#define CX_MESSAGE_CODE(name, value) enum { name = value };
#endif

CX_MESSAGE_CODE(TSM_ERRORFLAG, 0x1000) /* bit of the message word, not a code */

/* State, clock, run control, front panel, passwords, configuration, link, tests. */
CX_MESSAGE_CODE(TSM_STATEGET, 0)
CX_MESSAGE_CODE(TSM_TIMESET, 2)
CX_MESSAGE_CODE(TSM_SFLAGCLR, 3)
CX_MESSAGE_CODE(TSM_PASSWD, 4)
CX_MESSAGE_CODE(TSM_PASSMAN, 5)
CX_MESSAGE_CODE(TSM_PANELGET, 6)
CX_MESSAGE_CODE(TSM_PANELSET, 7)
CX_MESSAGE_CODE(TSM_RUN, 8)
CX_MESSAGE_CODE(TSM_BASECFG, 9)
CX_MESSAGE_CODE(TSM_CFGET, 11)
CX_MESSAGE_CODE(TSM_CFSET, 12)
CX_MESSAGE_CODE(TSM_CFENUM, 13)
CX_MESSAGE_CODE(TSM_PWSTATUS, 17)
CX_MESSAGE_CODE(TSM_HTTPASS, 18)
CX_MESSAGE_CODE(TSM_HTEST, 26)
CX_MESSAGE_CODE(TSM_RESET, 27)
CX_MESSAGE_CODE(TSM_RTEXGET, 28)
CX_MESSAGE_CODE(TSM_OOBS, 29)
CX_MESSAGE_CODE(TSM_BRATE, 30)
CX_MESSAGE_CODE(TSM_DISCO, 31)
CX_MESSAGE_CODE(TSM_UTEST, 48)
CX_MESSAGE_CODE(TSM_PING, 4064)
CX_MESSAGE_CODE(TSM_GENERROR, 4068)

/* Net image transfer, I/O points, icons of the running net, real-time values. */
CX_MESSAGE_CODE(TSM_NETGET, 32)
CX_MESSAGE_CODE(TSM_NETSET, 33)
CX_MESSAGE_CODE(TSM_NETPARM, 34)
CX_MESSAGE_CODE(TSM_NETINIT, 35)
CX_MESSAGE_CODE(TSM_IOPIGET, 64)
CX_MESSAGE_CODE(TSM_IOPISET, 65)
CX_MESSAGE_CODE(TSM_RTTID, 68)
CX_MESSAGE_CODE(TSM_RTGET, 69)
CX_MESSAGE_CODE(TSM_RTSTREAMREQ, 70)
CX_MESSAGE_CODE(TSM_RTSTREAMDATA, 71) /* from the logger: a block of the value stream */
CX_MESSAGE_CODE(TSM_ICPMSG, 128)
CX_MESSAGE_CODE(TSM_ICONMSG, 129)
CX_MESSAGE_CODE(TSM_ICONSTRUCT, 130)
CX_MESSAGE_CODE(TSM_RTFGET, 192)
CX_MESSAGE_CODE(TSM_RTEGET, 193)
CX_MESSAGE_CODE(TSM_RTWGET, 194)

/* Sent by the logger unasked. */
CX_MESSAGE_CODE(TSM_FATALEXCEPTION, 0xE000)
CX_MESSAGE_CODE(TSM_ERROREXCEPTION, 0xE001)
CX_MESSAGE_CODE(TSM_WARNINGEXCEPTION, 0xE002)
CX_MESSAGE_CODE(TSM_NOTIFYVALUE, 0xE020)
CX_MESSAGE_CODE(TSM_TRACETEXT, 0xE021)

/* Sessions and files, firmware, web file system, module bus, diagnostics. */
CX_MESSAGE_CODE(TSM_TBENUM, 10)
CX_MESSAGE_CODE(TSM_LISTSESSIONS, 96)
CX_MESSAGE_CODE(TSM_LISTFILES, 97)
CX_MESSAGE_CODE(TSM_LISTSEQUENTIAL, 98)
CX_MESSAGE_CODE(TSM_LISTSPECIALICON, 99)
CX_MESSAGE_CODE(TSM_LOGCURRENTDATA, 100)
CX_MESSAGE_CODE(TSM_FILEGET, 101)
CX_MESSAGE_CODE(TSM_ERASEALL, 102)
CX_MESSAGE_CODE(TSM_ERASESESSION, 103)
CX_MESSAGE_CODE(TSM_ERASEFILE, 104)
CX_MESSAGE_CODE(TSM_FULLPATHFILEGET, 105)
CX_MESSAGE_CODE(TSM_FILESIZEGET, 106)
CX_MESSAGE_CODE(TSM_DBMSET, 4065)
CX_MESSAGE_CODE(TSM_MEMREAD, 4066)
CX_MESSAGE_CODE(TSM_MEMWRITE, 4067)
CX_MESSAGE_CODE(TSM_FLASHINIT, 4069)
CX_MESSAGE_CODE(TSM_FLASHDATA, 4070)
CX_MESSAGE_CODE(TSM_FLASHEXEC, 4071)
CX_MESSAGE_CODE(TSM_FLASHVERIFY, 4072)
CX_MESSAGE_CODE(TSM_VFSINIT, 4075)
CX_MESSAGE_CODE(TSM_VFSDATA, 4076)
CX_MESSAGE_CODE(TSM_VFSVERIFY, 4077)
CX_MESSAGE_CODE(TSM_DBFGET, 4079)
CX_MESSAGE_CODE(TSM_DBFCTL, 4080)
CX_MESSAGE_CODE(TSM_TBTRAN, 4081)
CX_MESSAGE_CODE(TSM_TBFLASH, 4082)
CX_MESSAGE_CODE(TSM_READCAL, 4084)
CX_MESSAGE_CODE(TSM_MBTRAN, 4087)

#undef CX_MESSAGE_CODE

/* The serial line's settings as CxSetSerialDCB and CxGetSerialDCB exchange
 * them: 28 bytes laid out as a Windows device control block. The library
 * uses the rate, the frame (ByteSize; Parity 0 none, 1 odd, 2 even, 3 mark,
 * 4 space; StopBits 0 one, 1 one and a half, 2 two), the flow-control bits
 * and the DTR/RTS modes (0 low, 1 high, 2 handshake, 3 toggle); the other
 * fields are accepted and read back as zero. */
typedef struct CxDcb {
    uint32_t DCBlength; /* 28 when read back */
    uint32_t BaudRate;
    uint32_t fBinary : 1;
    uint32_t fParity : 1; /* check the parity of received bytes */
    uint32_t fOutxCtsFlow : 1;
    uint32_t fOutxDsrFlow : 1;
    uint32_t fDtrControl : 2;
    uint32_t fDsrSensitivity : 1;
    uint32_t fTXContinueOnXoff : 1;
    uint32_t fOutX : 1;
    uint32_t fInX : 1;
    uint32_t fErrorChar : 1;
    uint32_t fNull : 1;
    uint32_t fRtsControl : 2;
    uint32_t fAbortOnError : 1;
    uint32_t fDummy2 : 17;
    uint16_t wReserved;
    uint16_t XonLim;
    uint16_t XoffLim;
    uint8_t ByteSize;
    uint8_t Parity;
    uint8_t StopBits;
    char XonChar;
    char XoffChar;
    char ErrorChar;
    char EofChar;
    char EvtChar;
    uint16_t wReserved1;
} CxDcb;

#ifdef __cplusplus

static_assert(sizeof(CxDcb) == 28, "CxDcb is the 28-byte device control block");

#pragma pack(push, 2)
/* A received message as the library hands it over; read in place. */
class CX_API CReplyMessage {
public:
    CReplyMessage(uint16_t word, uint16_t sequence, const uint8_t* data, uint32_t size);
    virtual ~CReplyMessage();
    CReplyMessage(const CReplyMessage&) = delete;
    CReplyMessage& operator=(const CReplyMessage&) = delete;

    bool IsErrorReply() const { return (m_MessageWord & TS_ERROR_REPLY_BIT) != 0; }

    uint16_t m_MessageWord;    /* as received: bit 0x1000 set for an error reply */
    uint16_t m_MessageCode;    /* the word masked with 0xEFFF */
    uint16_t m_SequenceNumber;
    uint32_t m_DataSize;       /* payload bytes, pad byte included, at most 2048 */
    uint8_t* m_pData;          /* m_DataSize + 1 bytes; the last is 0 so texts read as strings */
};
#pragma pack(pop)

extern "C" {
#else
/* C sees the reply only through the accessors below: the record starts with
 * a C++ virtual table pointer. */
typedef struct CReplyMessage CReplyMessage;
#endif

/* ---- Set-up and link ---------------------------------------------------- */

/* Creates the control thread (once) and the TCP talker, or tells an existing
 * talker to disconnect. Opens nothing. 0. */
CX_API int CxInitComweave(void) CX_NOEXCEPT;
/* Starts the selected transport: serial opens the port with the current
 * settings and raises DTR (status 2); network has the talker connect to the
 * current server (the status follows the talker's state). 0; 2 when the
 * serial port could not be opened (status 1). */
CX_API int CxStartupComms(void) CX_NOEXCEPT;
/* 0 serial, anything else network, for the next start. */
CX_API int CxSetCommunicationType(uint16_t type) CX_NOEXCEPT;
CX_API int CxSetComPort(int port) CX_NOEXCEPT; /* COMn for the next start, default 1 */
CX_API int CxGetComPort(int* port) CX_NOEXCEPT;
CX_API int CxSetSerialDCB(const CxDcb* dcb) CX_NOEXCEPT;
/* Refreshed from the port when it is open. */
CX_API int CxGetSerialDCB(CxDcb* dcb) CX_NOEXCEPT;
/* Server name or dotted address and TCP port for the next start (defaults
 * "loopback", this machine in any case, and 4660). */
CX_API int CxSetNetworkServer(const char* host, uint16_t port) CX_NOEXCEPT;
/* Copies the server name with its terminator and the port; 3 (nothing
 * written) when the name's length is not less than size. */
CX_API int CxGetNetworkServer(char* buffer, uint16_t size, uint16_t* port) CX_NOEXCEPT;
CX_API int CxSetSocketConnectTimeout(uint16_t milliseconds) CX_NOEXCEPT; /* default 2000 */
CX_API int CxGetSocketConnectTimeout(int* milliseconds) CX_NOEXCEPT;

/* ---- Protocol ------------------------------------------------------------ */

/* 1: integers travel big-endian; any other value: host order (default). */
CX_API int CxSetEndian(int flag) CX_NOEXCEPT;
CX_API int CxGetEndian(int* flag) CX_NOEXCEPT;
/* Nonzero: sent packets carry a CRC-16 (default off); and once the logger
 * has sent one with a good CRC on the link, a packet without one is refused
 * as a receive error. A logger that never sends a CRC is answered as ever. */
CX_API int CxSetCrcFlag(uint16_t flag) CX_NOEXCEPT;
CX_API int CxGetCrcFlag(int* flag) CX_NOEXCEPT;
/* Transmissions of a request before its time-out (default 4; 0 and 1 both
 * give a single transmission). */
CX_API int CxSetMaxRetries(uint16_t count) CX_NOEXCEPT;
CX_API int CxGetMaxRetries(uint16_t* count) CX_NOEXCEPT;
CX_API int CxSetRetryTime(uint16_t milliseconds) CX_NOEXCEPT; /* retry tick, default 1200 */
CX_API int CxGetRetryTime(uint16_t* milliseconds) CX_NOEXCEPT;

/* ---- Status and statistics ----------------------------------------------- */

/* The link status word (TS_LINK_*); TS_LINK_STATUS_FAILED on failure. */
CX_API int CxGetCommsStatus(void) CX_NOEXCEPT;
CX_API int CxGetStatistics(uint32_t* bytesReceived, uint32_t* bytesSent, uint32_t* timeouts,
                           uint32_t* receiveErrors, uint32_t* retransmissions) CX_NOEXCEPT;
CX_API int CxResetStatistics(void) CX_NOEXCEPT;

/* ---- Communication log --------------------------------------------------- */

/* Category mask: 1 debug, 2 comms, 4 errors (default 15; 0 writes nothing). */
CX_API int CxSetLoggingFlags(uint16_t mask) CX_NOEXCEPT;
CX_API int CxGetLoggingFlags(uint16_t* mask) CX_NOEXCEPT;
/* Closes the current log file and starts a new set under the prefix (it may
 * hold a folder path; empty means "Serial"). While a category is on, the
 * set's first file is opened at once: TS_COMM_ERROR, with errno the
 * system's reason, when it cannot be (a folder missing or not writable, a
 * name longer than the system takes); the prefix is kept and the next line
 * logged tries again. While the mask is 0 nothing is opened. */
CX_API int CxSetLogPrefixString(const char* prefix) CX_NOEXCEPT;
/* Writes the text (UTF-8, as the whole log is) as an event line of the debug
 * category; 0 when written, 2 when the category is off or the line could not
 * be written. */
CX_API int CxAddEventToLog(const char* text) CX_NOEXCEPT;
/* Runs the modal "Communication Log" dialog. */
CX_API int CxShowDebugDialog(uintptr_t parent) CX_NOEXCEPT;
/* Runs the modal communication settings dialog; the int is ignored. */
CX_API int CxShowCommunicationOptionsDialog(uintptr_t parent, int unused) CX_NOEXCEPT;

/* ---- Raw output, modem mode and test aids --------------------------------- */

/* Writes the bytes unframed; 1 when the link is not started. */
CX_API int CxWriteRawData(const void* data, int length) CX_NOEXCEPT;
/* As CxWriteRawData with the text's bytes (no terminator). */
CX_API int CxSendModemString(const char* text) CX_NOEXCEPT;
/* On: received text lines go to target as WM_COMMS_MODEMLINE and the status
 * word has TS_LINK_MODEM_MODE. */
CX_API int CxSetModemMode(uintptr_t target, int on) CX_NOEXCEPT;
CX_API int CxSetModemEndOfLineChar(char character) CX_NOEXCEPT; /* default carriage return */
/* Feeds the bytes to the receive parser as if they had arrived on the serial
 * port; 1 when the link is not started. */
CX_API int CxSendDummyRxData(const void* data, int length) CX_NOEXCEPT;
/* Posts the bytes to the control thread as transmit echoes, which it
 * ignores; 1 when the link is not started. */
CX_API int CxSendDummyTxData(const void* data, int length) CX_NOEXCEPT;

/* ---- Routing and versions ------------------------------------------------- */

/* The platform thread (plat_register_thread) that receives logger-initiated
 * messages as WM_COMMS_UNSOLICITED; 0: none (such messages are deleted). */
CX_API int CxSetCommsThreadID(uint32_t threadId) CX_NOEXCEPT;
/* The library's version a<<24 | b<<16 | c<<8 | d; 2 when none was found. */
CX_API int CxGetCommLibVersion(uint32_t* version) CX_NOEXCEPT;
/* The version word of the last logger state received (bits 24-31 the
 * hardware family, then the firmware version); 2 before the first. */
CX_API int CxGetConnectedLoggerVersion(uint32_t* version) CX_NOEXCEPT;

/* Kept for callers of the original interface; they do nothing. */
CX_API int CxNameSet(uintptr_t first, uintptr_t second) CX_NOEXCEPT; /* 0 */
CX_API int CxIoPhGet(uintptr_t unused) CX_NOEXCEPT;                  /* 1 */
CX_API int CxIoPhSet(uintptr_t unused) CX_NOEXCEPT;                  /* 1 */

/* ---- Requests --------------------------------------------------------------
 * Each sends one logger message. Result: 0 sent; 1 the link is not started
 * (nothing built or sent); 3 a limit was passed or a pointer is missing;
 * 2 an exception was caught or, for CxFlashData, the block is too long.
 * Integers go out in the link's byte order; byte blocks as given. */

/* State, clock, run control, front panel, passwords, configuration. */
CX_API int CxStateGet(uintptr_t window) CX_NOEXCEPT;
CX_API int CxTimeSet(uintptr_t window, uint32_t time) CX_NOEXCEPT;
CX_API int CxSFlagClr(uintptr_t window, uint32_t mask) CX_NOEXCEPT;
/* Three texts in 24-byte fields. */
CX_API int CxPassWd(uintptr_t window, const char* first, const char* second, const char* third) CX_NOEXCEPT;
CX_API int CxPassMan(uintptr_t window, uint8_t function, uint8_t index, const char* firstText,
                     const char* secondText, uint32_t firstNumber, uint32_t secondNumber) CX_NOEXCEPT;
CX_API int CxPanelGet(uintptr_t window) CX_NOEXCEPT;
CX_API int CxPanelSet(uintptr_t window, uint8_t first, uint8_t second, const char* text) CX_NOEXCEPT;
CX_API int CxRun(uintptr_t window, uint16_t run) CX_NOEXCEPT; /* 1 run, 0 halt */
CX_API int CxBaseCfg(uintptr_t window) CX_NOEXCEPT;
CX_API int CxCfGet(uintptr_t window, uint16_t item) CX_NOEXCEPT;
/* 3 for a value over 1018 bytes (even before the link is started) or one
 * that does not fit the item's width. */
CX_API int CxCfSet(uintptr_t window, uint8_t flag, uint8_t item, const void* value, int length) CX_NOEXCEPT;
CX_API int CxCfEnum(uintptr_t window) CX_NOEXCEPT;
CX_API int CxPwStatus(uintptr_t window) CX_NOEXCEPT;
CX_API int CxHttPass(uintptr_t window, uint16_t mode, uint32_t value) CX_NOEXCEPT;
CX_API int CxHTest(uintptr_t window, uint16_t test) CX_NOEXCEPT;
CX_API int CxReset(uintptr_t window, uint16_t kind, const char* text) CX_NOEXCEPT;
CX_API int CxRtExGet(uintptr_t window) CX_NOEXCEPT;
CX_API int CxOobS(uintptr_t window, uint16_t value) CX_NOEXCEPT;
CX_API int CxBRate(uintptr_t window, uint16_t rate) CX_NOEXCEPT;
/* Clears the serial DTR line after the send call. */
CX_API int CxDisco(uintptr_t window) CX_NOEXCEPT;
CX_API int CxUTest(uintptr_t window, const void* data, int length) CX_NOEXCEPT; /* cut to 501 bytes */
CX_API int CxPing(uintptr_t window, const char* text) CX_NOEXCEPT;              /* cut to 501 bytes */
CX_API int CxGenError(uintptr_t window, uint16_t code) CX_NOEXCEPT;

/* Net image transfer, I/O points, icons, real-time values. */
CX_API int CxNetGet(uintptr_t window, uint32_t offset) CX_NOEXCEPT;
/* 3 for a block over 1014 bytes. */
CX_API int CxNetSet(uintptr_t window, uint32_t offset, const void* data, uint16_t length) CX_NOEXCEPT;
CX_API int CxNetParm(uintptr_t window) CX_NOEXCEPT;
CX_API int CxNetInit(uintptr_t window) CX_NOEXCEPT;
CX_API int CxIoPiGet(uintptr_t window, uint32_t first, uint16_t second, const void* data, int length) CX_NOEXCEPT;
/* Records of 6 bytes {byte, byte, u32 in host order}; whole records only, at
 * most 169. */
CX_API int CxIoPiSet(uintptr_t window, uint16_t first, const void* records, int length) CX_NOEXCEPT;
CX_API int CxRttId(uintptr_t window, uint32_t startId) CX_NOEXCEPT;
CX_API int CxRtGet(uintptr_t window, uint32_t value) CX_NOEXCEPT;
CX_API int CxRtStreamReq(uintptr_t window, uint16_t on) CX_NOEXCEPT;
CX_API int CxIcpMsg(uintptr_t window, uint16_t first, const void* data, int length) CX_NOEXCEPT;
CX_API int CxIconMsg(uintptr_t window, uint16_t first, uint16_t second, const void* data, int length) CX_NOEXCEPT;
CX_API int CxIconStruct(uintptr_t window, uint16_t first, uint16_t second, uint32_t third) CX_NOEXCEPT;
CX_API int CxRtfGet(uintptr_t window) CX_NOEXCEPT;
CX_API int CxRteGet(uintptr_t window) CX_NOEXCEPT;
CX_API int CxRtwGet(uintptr_t window) CX_NOEXCEPT;

/* Sessions and files, firmware, web file system, module bus, diagnostics. */
CX_API int CxListSessions(uintptr_t window, const void* key) CX_NOEXCEPT;
CX_API int CxListFiles(uintptr_t window, const void* first, const void* second) CX_NOEXCEPT;
CX_API int CxListSequential(uintptr_t window, const void* first, const void* second) CX_NOEXCEPT;
CX_API int CxListSpecialIcon(uintptr_t window, const void* first, const void* second) CX_NOEXCEPT;
CX_API int CxLogCurrentData(uintptr_t window) CX_NOEXCEPT;
CX_API int CxFileGet(uintptr_t window, uint32_t offset, const void* session, const void* file) CX_NOEXCEPT;
CX_API int CxEraseAll(uintptr_t window) CX_NOEXCEPT;
CX_API int CxEraseSession(uintptr_t window, const void* session) CX_NOEXCEPT;
CX_API int CxEraseFile(uintptr_t window, const void* session, const void* file) CX_NOEXCEPT;
/* A path longer than CX_FULL_PATH_MAX characters is cut to it: a caller that
 * must have its file refuses a longer one rather than ask for another. */
#define CX_FULL_PATH_MAX 1015
CX_API int CxFullPathFileGet(uintptr_t window, uint32_t offset, const char* path) CX_NOEXCEPT;
CX_API int CxFileSizeGet(uintptr_t window, const char* path) CX_NOEXCEPT; /* 3 for a path over 1024 */
CX_API int CxDbmSet(uintptr_t window, uint32_t value) CX_NOEXCEPT;
CX_API int CxMemRead(uintptr_t window, uint32_t address, uint16_t length) CX_NOEXCEPT;
CX_API int CxMemWrite(uintptr_t window, uint32_t address, const void* data, uint16_t length) CX_NOEXCEPT;
/* The caller's two guard words, passed through. */
CX_API int CxFlashInit(uintptr_t window, uint32_t first, uint32_t second) CX_NOEXCEPT;
/* 2 for a block over 1016 bytes: a firmware block never goes out cut. */
CX_API int CxFlashData(uintptr_t window, uint32_t address, const void* data, uint16_t length) CX_NOEXCEPT;
CX_API int CxFlashExec(uintptr_t window, uint32_t first, uint32_t second) CX_NOEXCEPT;
CX_API int CxFlashVerify(uintptr_t window) CX_NOEXCEPT;
/* The caller's 8-byte access value, passed through. */
CX_API int CxVfsInit(uintptr_t window, uint16_t first, const void* access) CX_NOEXCEPT;
/* 3 when 6 + length passes 1020. */
CX_API int CxVfsData(uintptr_t window, uint16_t first, uint32_t offset, const void* data, int length) CX_NOEXCEPT;
CX_API int CxVfsVerify(uintptr_t window, uint16_t first, uint32_t length, uint32_t checksum) CX_NOEXCEPT;
CX_API int CxDbFGet(uintptr_t window, uint32_t offset) CX_NOEXCEPT;
CX_API int CxDbFCtl(uintptr_t window, uint32_t value, uint8_t flag) CX_NOEXCEPT;
CX_API int CxTBEnum(uintptr_t window) CX_NOEXCEPT;
CX_API int CxTbTran(uintptr_t window, uint8_t module, uint8_t second, const void* data, uint16_t length) CX_NOEXCEPT;
/* 3 for data of 1023 bytes or more. */
CX_API int CxTbFlash(uintptr_t window, uint8_t module, uint8_t second, const void* data, uint16_t length) CX_NOEXCEPT;
CX_API int CxReadCal(uintptr_t window, uint8_t first, uint8_t second) CX_NOEXCEPT;
CX_API int CxMbTran(uintptr_t window, uint32_t first, uint8_t second, uint8_t third, const void* data,
                    uint16_t length) CX_NOEXCEPT;

/* ---- Reading a reply from C -------------------------------------------------
 * Not part of the original interface. A host that receives WM_COMMS_REPLY or
 * WM_COMMS_UNSOLICITED through plat_c.h reads the record (lParam) with these
 * and then frees it with plat_release_message; a host that has taken the
 * record out of its message frees it with CxFreeReply. Each accepts 0. */
CX_API uint16_t CxReplyWord(const CReplyMessage* reply) CX_NOEXCEPT;     /* bit 0x1000: error reply */
CX_API uint16_t CxReplyCode(const CReplyMessage* reply) CX_NOEXCEPT;     /* the word without it */
CX_API uint16_t CxReplySequence(const CReplyMessage* reply) CX_NOEXCEPT;
CX_API uint32_t CxReplyDataSize(const CReplyMessage* reply) CX_NOEXCEPT;
/* The payload in host order, followed by a zero byte. */
CX_API const uint8_t* CxReplyData(const CReplyMessage* reply) CX_NOEXCEPT;
CX_API void CxFreeReply(CReplyMessage* reply) CX_NOEXCEPT;

/* ---- Watching the network link ----------------------------------------------
 * Not part of the original interface. The TCP talker reconnects by itself
 * after a loss, often between two status queries, so a caller that keeps
 * state on the logger's side of a connection (a login, a value stream)
 * cannot tell from CxGetCommsStatus that the connection it had is gone.
 * The count of connections the talker has made since the library was
 * loaded moves on by one for each, the first included; a caller compares
 * it with what it read before. 3 for a null pointer. */
CX_API int CxGetConnectCount(uint32_t* count) CX_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* COMWEAVE_H */

/* Comweave: the logger communications library.
 *
 * Every request to a logger is a Cx function that takes the requesting
 * window's handle first and returns at once with a result code. The outcome
 * arrives later as exactly one WM_COMMS_REPLY (lParam: a CReplyMessage the
 * receiver deletes) or one WM_COMMS_TIMEOUT (wParam: sequence number,
 * lParam: message code) posted to that window while it still exists.
 * Messages a logger sends unasked go to the thread registered with
 * CxSetCommsThreadID as WM_COMMS_UNSOLICITED.
 *
 * Window handles and thread ids are those of the platform message layer
 * (plat/Window.h, plat/plat_c.h). */
#ifndef COMWEAVE_H
#define COMWEAVE_H

#include <stdint.h>

/* Result codes of every export except CxGetCommsStatus. */
#define TS_COMM_OK 0
#define TS_COMM_UNINITIALIZED 1
#define TS_COMM_ERROR 2
#define TS_COMM_BAD_PARAMETER 3

/* Messages the library posts to its callers. */
#define WM_COMMS_REPLY 0x5F5       /* window: lParam CReplyMessage*, the receiver deletes it */
#define WM_COMMS_TIMEOUT 0x5F6     /* window: wParam sequence number, lParam message code */
#define WM_COMMS_UNSOLICITED 0x5F7 /* thread: lParam CReplyMessage*, the receiver deletes it */
#define WM_COMMS_MODEMLINE 0x5F8   /* window: lParam char[] line with its end-of-line character
                                      and a terminating zero, the receiver frees it (delete[]) */

/* Bit of the message word that marks an error reply. The payload of an
 * error reply begins with the logger's 16-bit error code, which the
 * library has already put into host order. */
#define TS_ERROR_REPLY_BIT 0x1000

#ifdef __cplusplus

#pragma pack(push, 2)
/* A received message as the library hands it over; read in place. */
class CReplyMessage {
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

#endif /* __cplusplus */

#endif /* COMWEAVE_H */

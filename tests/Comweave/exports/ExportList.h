#pragma once
// Every export of the library's interface, by name, for the tests that walk
// all of them.

// The 104 exports that run without a dialog.
#define CX_CORE_EXPORTS(X)                                                                                          \
    /* set-up and link */                                                                                          \
    X(CxInitComweave) X(CxStartupComms) X(CxSetCommunicationType) X(CxSetComPort) X(CxGetComPort)                  \
    X(CxSetSerialDCB) X(CxGetSerialDCB) X(CxSetNetworkServer) X(CxGetNetworkServer) X(CxSetSocketConnectTimeout)   \
    X(CxGetSocketConnectTimeout)                                                                                    \
    /* protocol */                                                                                                  \
    X(CxSetEndian) X(CxGetEndian) X(CxSetCrcFlag) X(CxGetCrcFlag) X(CxSetMaxRetries) X(CxGetMaxRetries)            \
    X(CxSetRetryTime) X(CxGetRetryTime)                                                                             \
    /* status and statistics */                                                                                     \
    X(CxGetCommsStatus) X(CxGetStatistics) X(CxResetStatistics)                                                     \
    /* logging */                                                                                                   \
    X(CxSetLoggingFlags) X(CxGetLoggingFlags) X(CxSetLogPrefixString) X(CxAddEventToLog)                           \
    /* raw output, modem, test aids */                                                                              \
    X(CxWriteRawData) X(CxSendModemString) X(CxSetModemMode) X(CxSetModemEndOfLineChar) X(CxSendDummyRxData)       \
    X(CxSendDummyTxData)                                                                                            \
    /* routing, versions, stubs */                                                                                  \
    X(CxSetCommsThreadID) X(CxGetCommLibVersion) X(CxGetConnectedLoggerVersion) X(CxNameSet) X(CxIoPhGet)         \
    X(CxIoPhSet)                                                                                                    \
    /* state, control, passwords, configuration */                                                                 \
    X(CxStateGet) X(CxTimeSet) X(CxSFlagClr) X(CxPassWd) X(CxPassMan) X(CxPanelGet) X(CxPanelSet) X(CxRun)        \
    X(CxBaseCfg) X(CxCfGet) X(CxCfSet) X(CxCfEnum) X(CxPwStatus) X(CxHttPass) X(CxHTest) X(CxReset) X(CxRtExGet)   \
    X(CxOobS) X(CxBRate) X(CxDisco) X(CxUTest) X(CxPing) X(CxGenError)                                             \
    /* net, I/O points, icons, real-time values */                                                                  \
    X(CxNetGet) X(CxNetSet) X(CxNetParm) X(CxNetInit) X(CxIoPiGet) X(CxIoPiSet) X(CxRttId) X(CxRtGet)              \
    X(CxRtStreamReq) X(CxIcpMsg) X(CxIconMsg) X(CxIconStruct) X(CxRtfGet) X(CxRteGet) X(CxRtwGet)                  \
    /* sessions and files, firmware, file system, module bus, diagnostics */                                       \
    X(CxListSessions) X(CxListFiles) X(CxListSequential) X(CxListSpecialIcon) X(CxLogCurrentData) X(CxFileGet)     \
    X(CxEraseAll) X(CxEraseSession) X(CxEraseFile) X(CxFullPathFileGet) X(CxFileSizeGet) X(CxDbmSet) X(CxMemRead)  \
    X(CxMemWrite) X(CxFlashInit) X(CxFlashData) X(CxFlashExec) X(CxFlashVerify) X(CxVfsInit) X(CxVfsData)          \
    X(CxVfsVerify) X(CxDbFGet) X(CxDbFCtl) X(CxTBEnum) X(CxTbTran) X(CxTbFlash) X(CxReadCal) X(CxMbTran)

// The two that run the library's dialogs.
#define CX_DIALOG_EXPORTS(X) X(CxShowDebugDialog) X(CxShowCommunicationOptionsDialog)

// Added for C hosts; not among the original 106.
#define CX_REPLY_ACCESSORS(X) \
    X(CxReplyWord) X(CxReplyCode) X(CxReplySequence) X(CxReplyDataSize) X(CxReplyData) X(CxFreeReply)

// Added for hosts that keep state on a connection, which the talker may
// replace between two status queries; not among the original 106.
#define CX_LINK_WATCH_EXPORTS(X) X(CxGetConnectCount)

#pragma once
// The ids of the communications window's commands: those of the main menu
// and those of the elements of its logger picture, which the rows of
// CommsCommand name.

// The communications window's menu commands.
constexpr int ID_LOGGER_CONNECTION = 40016;     // "Logger Connection..."
constexpr int ID_VIEW_LOGGER_STATUS = 32817;    // "View Logger Status"
constexpr int ID_VIEW_PROBE_VALUES = 32797;     // "View Probe Point Values"
constexpr int ID_SET_LOGGER_TIME = 32812;       // "Set Logger Time"
constexpr int ID_DOWNLOAD_DATA = 32796;         // "Download Data from Logger"
constexpr int ID_DOWNLOAD_NET = 32798;          // "Download Net from Logger"
constexpr int ID_UPLOAD_NET = 32799;            // "Upload Net to Logger"
constexpr int ID_ENABLE_LOGGING = 32809;        // "Enable Logging"
constexpr int ID_STOP_LOGGING = 32810;          // "Stop Logging"
constexpr int ID_CLEAR_MEMORY = 32811;          // "Clear Memory"
constexpr int ID_LOGGER_CONFIGURATION = 32839;  // "Logger Configuration"
constexpr int ID_REFLASH_FIRMWARE = 32880;      // "Reflash Firmware"
constexpr int ID_RESET_LOGGER = 40037;          // "Reset Logger"
constexpr int ID_PLOT_XID_FILE = 32874;         // "Plot Raw Data (XID) File"
constexpr int ID_CONVERT_XID_FILE = 32875;      // "Convert XID File"
constexpr int ID_VERIFY_DATA_FILE = 32876;      // "Verify Data File Integrity"
constexpr int ID_SCAN_CARD = 32887;             // "Scan Card"
constexpr int ID_CARD_DOWNLOAD_DATA = 32888;    // "Download Data" of the card menu
constexpr int ID_DRAVEX_SETTINGS = 32895;       // "Dravex Settings"
// Appended to the Logger menu once the window exists.
constexpr int ID_PASSWORD_MANAGEMENT = 32893;   // "&Password Management"
constexpr int ID_PRODUCTION_UTILITIES = 40007;  // "&Production Utilities"

// Command ids of the picture's elements.
enum PictureCommand : int {
    kPictureCable = 0,
    kPictureLogger = 1,
    kPictureLoggerNet = 2,
    kPictureDataMemory = 3,
    kPictureConfiguration = 4,
    kPictureProbeValues = 5,
    kPictureLoggerClock = 6,
    kPictureLoggerStatus = 7,
    kPictureConnect = 8,
    kPicturePc = 9,
    kPicturePcNet = 10,
    kPicturePcClock = 12,
    kPictureLastDownload = 13,
    kPictureEnable = 14,
    kPictureStop = 15,
    kPictureErase = 16,
    kPictureConnection = 17,
    kPictureModule = 18,
    kPictureCardReader = 19,
    kPictureCardData = 20,
    kPicturePassword = 22,
};

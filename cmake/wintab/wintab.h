/* The Wintab tablet interface as Qt's Windows platform plugin uses it.
 * Debian's Qt source leaves out the vendor's header; this one declares the
 * same interface (version 1.4 of the tablet interface) for
 * scripts/windows-deps.sh.
 * Qt uses it only when told to prefer Wintab over Windows Ink, and only
 * through wintab32.dll loaded at run time. */
#ifndef RESTOVO_WINTAB_H
#define RESTOVO_WINTAB_H
#include <windows.h>

/* Calling convention of the interface's functions. */
#ifndef API
#define API WINAPI
#endif

/* Default base of the tablet messages. A context carries its own base in lcMsgBase, so a handler
   has to add the offset to that one when it differs. With the default, WT_PACKET is 0x7FF0,
   WT_PACKETEXT is 0x7FF8 and WT_MAX is 0x7FFF, just below WM_APP at 0x8000. */
#define WT_DEFBASE 0x7FF0
#define WT_MAXOFFSET 0xF
#define WT_PACKET (WT_DEFBASE + 0)
#define WT_CTXOPEN (WT_DEFBASE + 1)
#define WT_CTXCLOSE (WT_DEFBASE + 2)
#define WT_CTXUPDATE (WT_DEFBASE + 3)
#define WT_CTXOVERLAP (WT_DEFBASE + 4)
#define WT_PROXIMITY (WT_DEFBASE + 5)
#define WT_INFOCHANGE (WT_DEFBASE + 6)
#define WT_CSRCHANGE (WT_DEFBASE + 7)
#define WT_PACKETEXT (WT_DEFBASE + 8)
#define WT_MAX (WT_DEFBASE + WT_MAXOFFSET)

/* Under STRICT each handle is a pointer type of its own, so mixing two kinds fails to compile.
   HCTX is pointer-sized, which changes the packet's layout between 32 and 64 bits when pkContext
   is present. */
DECLARE_HANDLE(HMGR);
DECLARE_HANDLE(HCTX);
DECLARE_HANDLE(HWTHOOK);

typedef DWORD WTPKT;
/* Fixed point with 16 fraction bits: 0x00018000 is 1.5. */
typedef DWORD FIX32;

/* These have to stay macros: pktdef.h tests them with #if, where an enum name would count as 0.
   The fields Qt asks for add up to 0x1FE4 and give a 44-byte packet. The context's lcPktData must
   hold the same mask, or the packets copied out won't line up with PACKET. */
#define PK_CONTEXT 0x0001
#define PK_STATUS 0x0002
#define PK_TIME 0x0004
#define PK_CHANGED 0x0008
#define PK_SERIAL_NUMBER 0x0010
#define PK_CURSOR 0x0020
#define PK_BUTTONS 0x0040
#define PK_X 0x0080
#define PK_Y 0x0100
#define PK_Z 0x0200
#define PK_NORMAL_PRESSURE 0x0400
#define PK_TANGENT_PRESSURE 0x0800
#define PK_ORIENTATION 0x1000
#define PK_ROTATION 0x2000

typedef struct tagAXIS {
    LONG axMin;
    LONG axMax;
    UINT axUnits;
    FIX32 axResolution;
} AXIS, *PAXIS, *NPAXIS, *LPAXIS;

#define TU_NONE 0
#define TU_INCHES 1
#define TU_CENTIMETERS 2
#define TU_CIRCLE 3

/* Categories for the information query. From WTI_DEVICES on they are bases to which a device or
   cursor number is added, so 101 is the second device. */
#define WTI_INTERFACE 1
#define WTI_STATUS 2
#define WTI_DEFCONTEXT 3
#define WTI_DEFSYSCTX 4
#define WTI_DEVICES 100
#define WTI_CURSORS 200
#define WTI_EXTENSIONS 300
#define WTI_DDCTXS 400
#define WTI_DSCTXS 500

#define IFC_WINTABID 1
#define IFC_SPECVERSION 2
#define IFC_IMPLVERSION 3
#define IFC_NDEVICES 4
#define IFC_NCURSORS 5
#define IFC_NCONTEXTS 6
#define IFC_CTXOPTIONS 7
#define IFC_CTXSAVESIZE 8
#define IFC_NEXTENSIONS 9
#define IFC_NMANAGERS 10

#define DVC_NAME 1
#define DVC_HARDWARE 2
#define DVC_NCSRTYPES 3
#define DVC_FIRSTCSR 4
#define DVC_PKTRATE 5
#define DVC_PKTDATA 6
#define DVC_PKTMODE 7
#define DVC_CSRDATA 8
#define DVC_XMARGIN 9
#define DVC_YMARGIN 10
#define DVC_ZMARGIN 11
#define DVC_X 12
#define DVC_Y 13
#define DVC_Z 14
#define DVC_NPRESSURE 15
#define DVC_TPRESSURE 16
#define DVC_ORIENTATION 17
#define DVC_ROTATION 18
#define DVC_PNPID 19

#define CSR_NAME 1
#define CSR_ACTIVE 2
#define CSR_PKTDATA 3
#define CSR_BUTTONS 4
#define CSR_BUTTONBITS 5
#define CSR_BTNNAMES 6
#define CSR_BUTTONMAP 7
#define CSR_SYSBTNMAP 8
#define CSR_NPBUTTON 9
#define CSR_NPBTNMARKS 10
#define CSR_NPRESPONSE 11
#define CSR_TPBUTTON 12
#define CSR_TPBTNMARKS 13
#define CSR_TPRESPONSE 14
#define CSR_PHYSID 15
#define CSR_MODE 16
#define CSR_MINPKTDATA 17
#define CSR_MINBUTTONS 18
#define CSR_CAPABILITIES 19
#define CSR_TYPE 20

#define LCNAMELEN 40

/* Exchanged with the driver as raw memory, so the order and width of the fields are fixed: 80
   bytes of name and then 33 four-byte fields, 212 bytes without padding. */
typedef struct tagLOGCONTEXTW {
    WCHAR lcName[LCNAMELEN];
    UINT lcOptions;
    UINT lcStatus;
    UINT lcLocks;
    UINT lcMsgBase;
    UINT lcDevice;
    UINT lcPktRate;
    WTPKT lcPktData;
    WTPKT lcPktMode;
    WTPKT lcMoveMask;
    DWORD lcBtnDnMask;
    DWORD lcBtnUpMask;
    LONG lcInOrgX;
    LONG lcInOrgY;
    LONG lcInOrgZ;
    LONG lcInExtX;
    LONG lcInExtY;
    LONG lcInExtZ;
    LONG lcOutOrgX;
    LONG lcOutOrgY;
    LONG lcOutOrgZ;
    LONG lcOutExtX;
    LONG lcOutExtY;
    LONG lcOutExtZ;
    FIX32 lcSensX;
    FIX32 lcSensY;
    FIX32 lcSensZ;
    BOOL lcSysMode;
    int lcSysOrgX;
    int lcSysOrgY;
    int lcSysExtX;
    int lcSysExtY;
    FIX32 lcSysSensX;
    FIX32 lcSysSensY;
} LOGCONTEXTW, *PLOGCONTEXTW, *NPLOGCONTEXTW, *LPLOGCONTEXTW;
/* The plain names mean the wide structure whether or not UNICODE is defined, so they go only with
   the W functions. */
typedef LOGCONTEXTW LOGCONTEXT;
typedef PLOGCONTEXTW PLOGCONTEXT;
typedef LPLOGCONTEXTW LPLOGCONTEXT;

#define CXO_SYSTEM 0x0001
#define CXO_PEN 0x0002
#define CXO_MESSAGES 0x0004
#define CXO_CSRMESSAGES 0x0008
#define CXO_MGNINSIDE 0x4000
#define CXO_MARGIN 0x8000

#define CXS_DISABLED 0x0001
#define CXS_OBSCURED 0x0002
#define CXS_ONTOP 0x0004

#define CXL_INSIZE 0x0001
#define CXL_INASPECT 0x0002
#define CXL_SENSITIVITY 0x0004
#define CXL_MARGIN 0x0008
#define CXL_SYSOUT 0x0010

/* Bits of pkStatus, a field that exists only when PACKETDATA includes PK_STATUS. */
#define TPS_PROXIMITY 0x0001
#define TPS_QUEUE_ERR 0x0002
#define TPS_MARGIN 0x0004
#define TPS_GRAB 0x0008
#define TPS_INVERT 0x0010

typedef struct tagORIENTATION {
    int orAzimuth;
    int orAltitude;
    int orTwist;
} ORIENTATION, *PORIENTATION, *NPORIENTATION, *LPORIENTATION;

typedef struct tagROTATION {
    int roPitch;
    int roRoll;
    int roYaw;
} ROTATION, *PROTATION, *NPROTATION, *LPROTATION;

#endif

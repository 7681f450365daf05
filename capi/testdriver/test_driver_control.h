// SPDX-License-Identifier: GPL-3.0-or-later
// The control entry points of the scriptable test driver: a test loads the
// same library file that CAPIFunctions binds (so both see one driver) and
// uses these to queue the messages the driver delivers, script its answers
// and read back what the program handed to it.
#pragma once

#include <cstdint>

extern "C" {

// Where a queued message and its B3 data are put when they are delivered.
enum TestDriverPlace : int {
    kPlaceInside = 0,              // inside the registration's register buffer
    kPlaceMsgOutside = 1,          // the message in the driver's own memory
    kPlaceDataOutside = 2,         // the B3 data in the driver's own memory
    kPlaceMsgStraddles = 3,        // the message runs past the register buffer's end
    kPlaceDataStraddles = 4,       // the B3 data runs past the register buffer's end
    kPlaceMsgUnreadable = 5,       // the message at an address that may not be read
    kPlaceMsgRunsUnreadable = 6,   // the message's second half lies in such memory
    kPlaceDataRunsUnreadable = 7,  // the B3 data's second half lies in such memory
};

// Forgets everything: queues, logs, scripted answers (installed 1, address
// mode 0, put result 0, application ids from 1 on).
void TD_Reset(void);
// Results of the next API_REGISTER calls, in order; once used up, each
// registration gets the next free id.
void TD_QueueRegisterResult(uint16_t wApplId);
// Error codes of the next CAPI_REGISTER calls (0 registers).
void TD_QueueRegister20Error(uint16_t wError);
void TD_SetInstalled(uint16_t wInstalled);
void TD_SetAddressMode(uint16_t wMode);
// Result of every following PUT_MESSAGE.
void TD_SetPutResult(uint16_t wResult);
// Queues a message for the application. With nData bytes of B3 data, the
// driver places them as nPlace says and writes their far address into the
// message at offset 12 (DATA_B3 IND).
void TD_QueueMessage(uint16_t wApplId, const uint8_t* pMsg, uint16_t nLen, const uint8_t* pData,
                     uint16_t nData, int nPlace);
int TD_QueuedCount(void);

int TD_RegisterCalls(void);
// Arguments of the last API_REGISTER call.
void TD_LastRegister(void** ppBuffer, uint16_t* pnMessages, uint16_t* pnLevel3,
                     uint16_t* pnDataBlocks, uint16_t* pnDataLen);
// Arguments of the last CAPI_REGISTER call.
void TD_LastRegister20(uint16_t* pnMsgBufSize, uint16_t* pnMaxLevel3, uint16_t* pnMaxDataBlocks,
                       uint16_t* pnMaxDataLen);
int TD_ReleaseCount(void);
uint16_t TD_ReleasedId(int i);
int TD_GetMessageCalls(void);
int TD_PutCount(void);
// The i-th message handed to PUT_MESSAGE (as far as its length word says,
// at most 180 bytes): copied to pBuf, its length returned.
uint16_t TD_GetPut(int i, uint8_t* pBuf, uint16_t nCap);
uint16_t TD_PutApplId(int i);
// The bytes behind a far pointer handed in a DATA_B3 REQ, read when the
// request arrived.
uint16_t TD_GetPutData(int i, uint8_t* pBuf, uint16_t nCap);
}

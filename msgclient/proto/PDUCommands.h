#pragma once
// The command numbers of the message-server protocol. A response's command is its request's with
// the top bit set; commands stay unsigned so comparisons never depend on the sign.
#include <cstddef>
#include <cstdint>

namespace ql {

inline constexpr uint32_t kResponseBit = 0x80000000u;
constexpr uint32_t responseCommand(uint32_t request) { return request | kResponseBit; }

inline constexpr uint32_t kCmdLogin = 0x00000001u;
inline constexpr uint32_t kCmdLoginResp = 0x80000001u;
inline constexpr uint32_t kCmdQuit = 0x00000002u;
inline constexpr uint32_t kCmdQuitResp = 0x80000002u;
inline constexpr uint32_t kCmdAct = 0x00000003u;
inline constexpr uint32_t kCmdActResp = 0x80000003u;
inline constexpr uint32_t kCmdMsgFromClient = 0x00001100u;
inline constexpr uint32_t kCmdExtMsgFromClient = 0x00001101u;
inline constexpr uint32_t kCmdVideoMsgFromClient = 0x00001102u;
inline constexpr uint32_t kCmdMsgFromClientResp = 0x80001100u;
inline constexpr uint32_t kCmdVideoMsgFromClientResp = 0x80001102u;
inline constexpr uint32_t kCmdMsgToClient = 0x00001200u;
inline constexpr uint32_t kCmdMsgToClientResp = 0x80001200u;
inline constexpr uint32_t kCmdReady = 0x00001400u;
inline constexpr uint32_t kCmdGroupCreate = 0x00001500u;
inline constexpr uint32_t kCmdGroupCreateResp = 0x80001500u;
inline constexpr uint32_t kCmdGroupExit = 0x00001501u;
inline constexpr uint32_t kCmdGroupExitResp = 0x80001501u;
inline constexpr uint32_t kCmdGroupDetail = 0x00001600u;
inline constexpr uint32_t kCmdGroupDetailResp = 0x80001600u;
inline constexpr uint32_t kCmdImage = 0x00001700u;
inline constexpr uint32_t kCmdImageResp = 0x80001700u;
inline constexpr uint32_t kCmdSplited = 0x00005000u;

// Every PDU starts with this header: int32 length, int16 version, int32 command, 16 sequence bytes.
inline constexpr size_t kPDUHeaderLength = 26;
// A length field at or above this is noise to the framing.
inline constexpr int32_t kPDUMaxFrameLength = 40960;

}  // namespace ql

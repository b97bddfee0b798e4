// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/sign/SignUsage.h"

namespace mervosk::tools::sign {

// The exit codes listed match main: help, keygen and sign return 0, verify returns verifyFile's 0
// or 1, SignUsageError gives 2, and any other exception gives 1.
std::string signUsageText() {
    return R"(用法：
  mervosk-sign keygen SECRET_FILE
      生成新的 Ed25519 密钥对：私钥写入新文件 SECRET_FILE（权限 0600，只有本人可读），
      公钥的 64 位十六进制数字输出到标准输出。SECRET_FILE 已存在时拒绝，绝不覆盖。
      构建程序时把公钥设为 CMake 变量 MERVOSK_UPDATE_PUBLIC_KEY。
      私钥不要放进代码仓库，也不要随程序发布。

  mervosk-sign sign SECRET_FILE INSTALLER SIGNED_FILE
      用私钥给安装程序 INSTALLER 签名，写出 SIGNED_FILE：安装程序的全部字节，
      其后是对这些字节的 64 字节签名，最后是 8 个字节 "MRVSIG01"。
      把 SIGNED_FILE 放到公告页 app_url 所指的地址上。已有的 SIGNED_FILE 会被一次性替换。

  mervosk-sign verify PUBLIC_HEX SIGNED_FILE
      检查 SIGNED_FILE 是否带有公钥 PUBLIC_HEX 的有效签名，与程序下载后的检查相同。

  mervosk-sign --help
      显示本说明。

退出码：0 成功（verify：验证通过）；1 被拒绝或出错（verify：验证未通过）；2 命令行用法错误。
)";
}

}  // namespace mervosk::tools::sign

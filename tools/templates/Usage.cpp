// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/Usage.h"

namespace mervosk::tools {

std::string usageText() {
    return R"(用法：
  mervosk-templates export DB
      把数据库 DB 中的链接模板（表 seo_url 的列 p_url）按提交时的顺序
      （id 从大到小）逐行输出到标准输出。DB 可以是 Access 文件（Jet 3、Jet 4、ACE）
      或 SQLite 文件。
      - p_url 为空值 (Null) 的行没有模板：跳过，并在标准错误输出上警告。
      - 空文本的模板输出为空行。
      - 含换行符的模板无法逐行输出：跳过并警告，最后以退出码 1 结束。

  mervosk-templates import [--force] TEXTFILE DB
      把文本文件 TEXTFILE 的每一行作为一个模板，写成 SQLite 格式的数据库 DB
      （表 seo_url(id INTEGER PRIMARY KEY, p_url TEXT)）。第一行的 id 最大，
      所以提交时按文件中的顺序逐个处理。
      - TEXTFILE 须为 UTF-8 编码，可带 BOM；行尾可为 LF 或 CRLF，最后一行可以没有换行符。
      - 空行跳过；其余各行原样保存，不去除空格。
      - 某一行不是有效的 UTF-8 时报错并指出行号，不写入任何文件。
      - DB 已存在时不覆盖，除非给出 --force；Access 文件即使给出 --force 也绝不覆盖。
      - 先写入同一文件夹中的临时文件，成功后才替换 DB；出错时 DB 保持原样。

  mervosk-templates --help
      显示本说明。

选项：
  -f, --force   import 时允许覆盖已有的（非 Access）文件
  -h, --help    显示本说明
  --            其后的参数都当作文件名

退出码：0 成功；1 出错；2 命令行用法错误。
)";
}

}  // namespace mervosk::tools

// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/templates/Usage.h"

namespace mervosk::tools {

// Returns the whole help text as one fixed raw string. main prints it unchanged to standard output
// for --help and exits with 0. Nothing here reads the command-line parser, so an option added,
// renamed or removed there has to be changed in this text by hand.
std::string usageText() {
    // The raw literal keeps quotes, backslashes and line breaks exactly as written, including the
    // line break after the closing colon of the first line. The text covers the export, import and
    // prune commands, then the options, examples and exit codes. The exit codes it lists match
    // main: 2 when a UsageError or RefusedInput escapes, 1 for any other std::exception, and 0
    // after help, import or prune. Export returns its own code.
    return R"(用法：
  mervosk-templates export [--json] [--placeholder TEXT] DB
      把数据库 DB 中的链接模板（表 seo_url 的列 p_url）按提交时的顺序
      （id 从大到小）输出到标准输出：逐行输出，或加 --json 时输出为 JSON 字符串数组
      （UTF-8），可交给其他外链工具使用。DB 可以是 Access 文件（Jet 3、Jet 4、ACE）
      或 SQLite 文件。
      - p_url 为空值 (Null) 的行没有模板：跳过，并在标准错误输出上警告。
      - 空文本的模板输出为空行（JSON 中为 ""）。
      - 逐行输出时，含换行符的模板无法输出：跳过并警告，最后以退出码 1 结束。
      - JSON 输出时，不是有效 UTF-8 的模板跳过并警告，最后以退出码 1 结束。
      - 加 --placeholder TEXT 时，模板中的 @#$@#$ 写成 TEXT，如 '[DOMAIN]'。

  mervosk-templates import [--placeholder TEXT] [--unique] [--force | --append] FILE DB
      把模板文件 FILE 中的模板写成 SQLite 格式的数据库 DB
      （表 seo_url(id INTEGER PRIMARY KEY, p_url TEXT)）。提交时按文件中的顺序逐个处理。
      - FILE 的格式按内容判断（与文件名无关）：第一个非空白字符是 [ 时为 JSON 字符串数组
        （如浏览器外链工具导出的列表），否则为文本文件，每行一个模板。
      - 文本文件须为 UTF-8 编码，可带 BOM；行尾可为 LF 或 CRLF，最后一行可以没有换行符；
        空行跳过；其余各行原样保存，不去除空格。某一行不是有效的 UTF-8 时报错并指出行号。
      - JSON 文件须为 UTF-8 编码的字符串数组；每个字符串是一个模板（空字符串也保留）。
        不是字符串数组时报错并指出第一个错误所在的行和列，退出码 2。
      - --placeholder TEXT：文件中代表域名的标记，如 '[DOMAIN]'；每处 TEXT 都换成 @#$@#$
        （从左到右，不重叠，区分大小写）。不加此项时不替换任何内容。
      - 没有一个模板含有 @#$@#$，却含有其他工具的标记（[DOMAIN]、{domain}、{{domain}}、
        %domain%，不分大小写）时拒绝导入，指出该标记和应加的 --placeholder，退出码 2。
        不含任何标记的模板照样导入并计数。
      - --unique：与前面的模板（替换标记之后）完全相同的模板不再导入，保留第一个；
        与 --append 一起使用时，数据库中已有的模板也算在前面。
      - --append：把模板加到已有的 SQLite 数据库 DB 中原有模板的后面：提交时先处理原有模板，
        再按文件中的顺序处理新模板。不能与 --force 同时使用。
      - 不加 --append 时 DB 已存在则不覆盖，除非给出 --force。
      - Access 文件绝不覆盖，也不追加。
      - 先写入同一文件夹中的临时文件，成功后才替换 DB；出错时 DB 保持原样，不留下任何文件。
      - 完成后在标准错误输出上给出一行摘要：
        导入 N 条；跳过重复 M 条；其中 K 条不含占位符
        （加 --append 时后面还有：数据库现有 T 条）

  mervosk-templates prune [--runs N] [--no-link] [--dry-run] [--force] [--history FILE] DB
      删除 SQLite 数据库 DB 中从来不成功的模板：在历史记录中最近 N 次（默认 3 次）
      运行里每次都失败的模板。被删除的模板逐行输出到标准输出。
      - 模板按其文本（p_url）对应历史记录：用 import 重建的数据库照样适用。
      - 历史记录中不足 N 次运行的模板保留。所有运行都算在内，不论其设置：
        未开启 https 时，https 网址的模板每次都失败，请在开启 https 的运行之后再删除。
      - 只算模板本身的失败：因代理失败、因运行的设置失败（证书无法加载、代理全部停用）
        或因停止提交而中断的记录不计入，往前再找该模板的运行。
      - --no-link：改按链接检查判断：在最近 N 次检查链接的运行里每次都没有得到链接
        （结果不是“有链接”或 nofollow）的模板删除；检查不足 N 次的保留。
        “无法检查”的页面不计入。
      - --dry-run：只列出将删除的模板，不改动数据库；另在标准错误输出上给出不计入的记录
        行数及原因。
      - 会删除全部模板时拒绝执行（退出码 2，数据库不变），除非给出 --force。
      - --history FILE：读取 FILE 而不是用户的历史记录文件
        （$XDG_DATA_HOME/Mervosk/history.sqlite，默认 ~/.local/share/Mervosk/history.sqlite）。
      - 与 import --append 一样，先在同一文件夹中写好新文件再替换 DB；原文件保存为 DB.bak
        （替换以前的备份）。出错时 DB 保持原样。
      - Access 文件不改动：可先 export，再 import 为 SQLite 文件，然后对新文件运行 prune。
      - 完成后在标准错误输出上给出一行摘要：
        删除 K 条（最近 N 次运行都失败）；保留 M 条，其中 L 条运行不足 N 次；原数据库保存为 DB.bak

  mervosk-templates --help
      显示本说明。

选项：
  --json               export 输出 JSON 字符串数组
  --placeholder TEXT   文件中代表域名的标记（import 换成 @#$@#$；export 写成 TEXT）
  --unique             import 时跳过重复的模板
  --append             import 时加到已有的 SQLite 数据库中原有模板的后面
  -f, --force          import 时允许覆盖已有的（非 Access）文件；prune 时允许删除全部模板
  --runs N             prune 依据每个模板最近的 N 次运行（1 到 1000，默认 3）
  --no-link            prune 依据链接检查，而不是提交是否成功
  --dry-run            prune 只列出，不删除
  --history FILE       prune 读取的历史记录文件
  -h, --help           显示本说明
  --                   其后的参数都当作文件名

例：
  mervosk-templates import --placeholder '[DOMAIN]' --unique list.json db1.mdb
  mervosk-templates import --append --unique more.txt db1.mdb
  mervosk-templates export --json --placeholder '[DOMAIN]' db1.mdb > list.json
  mervosk-templates prune --dry-run db1.mdb

退出码：0 成功；1 出错；2 命令行用法错误，或模板文件须改正（JSON 有误、标记不对），
或 prune 未加 --force 却会删除全部模板。
)";
}

}  // namespace mervosk::tools

// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/history/HistoryUsage.h"

namespace mervosk::tools {

// The column orders described here follow runTabLine and ledgerTabLine. The state words match
// runStateText and the front-end words match runTabLine.
std::string historyUsageText() {
    // The exit codes listed at the end are main's: 0 after any command, 2 for a HistoryUsageError
    // (bad command line or unknown run), 1 for any other exception such as an unreadable file.
    // links on a domain with no entries prints nothing and still exits 0, because
    // forEachLedgerEntry simply calls nothing. Keep this text in step whenever a command's columns
    // or JSON keys change.
    return R"(用法：
  mervosk-history list [--json] [--history FILE]
      列出历史记录中的每次运行，最新的在前，每行一次运行，以 TAB 分隔：
      编号、开始时间（本地时间）、域名、条数、成功、有链接（检查链接的运行才有，
      否则为空）、状态（已完成、已停止、未完成 或 模板库出错）、前端（窗口 或 控制台）、
      新增、丢失（与各页上一次检查相比变化的页数；不检查链接的运行为空）。
      “未完成”的运行仍在进行，或其程序被强行结束；它保留结束前已写入的各行。
      加 --json 时每行一个 JSON 对象，键与表 runs 的列相同：id、started_utc、ended_utc、
      domain、store、front_end、https、max_redirects、jobs、timeout_ms、check_links、
      shuffle、seed（文本）、stopped、finished、row_count、success_count、link_count、
      kind（run、retry 或 recheck）、new_count、lost_count（不检查链接的运行为 null）。

  mervosk-history links [--state 新增|在|丢失|未知] [--json] [--history FILE] DOMAIN
      列出域名 DOMAIN 的外链：在任一次检查链接的运行中曾为“有链接”或 nofollow 的每个页面，
      按地址排序，每行一页，以 TAB 分隔：状态、地址、最近一次的判定（失败的行为空）、
      首次发现有链接的时间、最近一次检查的时间（本地时间）、有链接次数/检查次数（如 3/4）。
      域名的比较与链接检查相同：不计 www.、不分大小写、中文域名的两种写法相同。
      状态按各页最近一次检查：
        新增  有链接或 nofollow，而上一次检查时没有（或从未检查过）
        在    有链接或 nofollow，上一次检查时也有
        丢失  仅文字、无、本站，或该行失败
        未知  无法检查（不算丢失；再下一次检查与此前能判定的那次相比）
      --state 只列出该状态的页面。加 --json 时每行一个 JSON 对象，键为 state、url、
      verdict、first_linked_utc、last_checked_utc、linked_count、checked_count。
      复查这些页面：mervosk-submit --recheck DOMAIN。

  mervosk-history show [--json] [--history FILE] RUN
      输出运行 RUN 的各行结果，按运行顺序，格式与 mervosk-submit 相同：
      序号、地址、状态（成功 或 失败）、原因，以 TAB 分隔；检查链接的运行另有
      判定和 noindex 两列。加 --json 时每行一个 JSON 对象：
      {"seq": 1, "url": "...", "status": "成功", "detail": ""}，检查链接的运行另有
      "link" 和 "noindex"。

  mervosk-history delete [--history FILE] RUN...
      从历史记录中删除这些运行及其各行结果。有一个运行不存在时，一个也不删除。
      完成后在标准错误输出上给出一行摘要：删除 N 次运行

  mervosk-history --help
      显示本说明。

重新提交某次运行中失败的模板：mervosk-submit --retry RUN（见 mervosk-submit --help）。

历史记录文件为 $XDG_DATA_HOME/Mervosk/history.sqlite（默认
~/.local/share/Mervosk/history.sqlite），由 mervosk 窗口和 mervosk-submit 写入；
表结构见 README，可用 sqlite3 直接查询。

选项：
  --json               list、show 和 links 每行输出一个 JSON 对象
  --state STATE        links 只列出该状态（新增、在、丢失 或 未知）的页面
  --history FILE       读取 FILE 而不是用户的历史记录文件
  -h, --help           显示本说明
  --                   其后的参数都当作运行编号或域名

例：
  mervosk-history list
  mervosk-history show 12 > run12.tsv
  mervosk-history delete 3 4 5
  mervosk-history links --state 丢失 example.com
  mervosk-submit --retry 12

退出码：0 成功（links 对没有外链的域名什么也不输出）；1 历史记录文件无法读取；
2 命令行用法错误，或历史记录中没有该运行。
)";
}

}  // namespace mervosk::tools

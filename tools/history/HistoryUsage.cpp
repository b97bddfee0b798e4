// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Mervosk developers
#include "tools/history/HistoryUsage.h"

namespace mervosk::tools {

std::string historyUsageText() {
    return R"(用法：
  mervosk-history list [--json] [--history FILE]
      列出历史记录中的每次运行，最新的在前，每行一次运行，以 TAB 分隔：
      编号、开始时间（本地时间）、域名、条数、成功、有链接（检查链接的运行才有，
      否则为空）、状态（已完成、已停止、未完成 或 模板库出错）、前端（窗口 或 控制台）。
      “未完成”的运行仍在进行，或其程序被强行结束；它保留结束前已写入的各行。
      加 --json 时每行一个 JSON 对象，键与表 runs 的列相同：id、started_utc、ended_utc、
      domain、store、front_end、https、max_redirects、jobs、timeout_ms、check_links、
      shuffle、seed（文本）、stopped、finished、row_count、success_count、link_count。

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
  --json               list 和 show 每行输出一个 JSON 对象
  --history FILE       读取 FILE 而不是用户的历史记录文件
  -h, --help           显示本说明
  --                   其后的参数都当作运行编号

例：
  mervosk-history list
  mervosk-history show 12 > run12.tsv
  mervosk-history delete 3 4 5
  mervosk-submit --retry 12

退出码：0 成功；1 历史记录文件无法读取；2 命令行用法错误，或历史记录中没有该运行。
)";
}

}  // namespace mervosk::tools

// tolvek-console --list DIR: a glance at every node's console socket in a directory. Each
// live node is asked for its screen, as an attachment would be, and let go again at once;
// its status row says who is on, since when, and its cursor's row what the gate waits for.
#ifndef TOLVEK_CONSOLE_NODE_LIST_H
#define TOLVEK_CONSOLE_NODE_LIST_H

#include <stdio.h>

#include <string>
#include <vector>

enum NodeState {
    NODE_LIVE,     // it answered with its screen
    NODE_BUSY,     // it answered, but another console is attached
    NODE_REFUSED,  // it answered with another refusal (another user's node)
    NODE_STALE,    // a socket file nobody answers on: left by a node that ended badly
    NODE_SILENT,   // it took the connection and said nothing that makes sense in time
};

struct NodeGlance {
    std::string socket;  // the socket file's path
    NodeState state;
    std::string node;    // from the status row: the BBS's node number, or ""
    std::string caller;  // from the status row, or ""
    std::string since;   // the time of day the call began (HH:MM), or ""
    std::string doing;   // the text of the row the cursor is on: the prompt waited at
    std::string notice;  // the node's refusal, or what went wrong
};

// Every socket file in `dir`, by name. False and the reason when the directory cannot be read.
bool listNodeSockets(const std::string& dir, std::vector<std::string>* sockets, std::string* error);
NodeGlance glanceAtNode(const std::string& socketPath);
// The table, a header line and one line per node.
void printNodeTable(FILE* to, const std::vector<NodeGlance>& nodes);

// The socket of node N in `dir`: DIR/nodeN.sock, the name gate-door.sh gives it.
std::string nodeSocketPath(const std::string& dir, const std::string& node);

#endif

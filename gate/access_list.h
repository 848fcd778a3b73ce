// Gate mode 3: the caller passes when their user name is on the access list.
#ifndef TOLVEK_GATE_ACCESS_LIST_H
#define TOLVEK_GATE_ACCESS_LIST_H

// Nonzero when SessionInfo.userName is on the list at path (or is the exempt name).
int checkAccessList(const char* path);

#endif

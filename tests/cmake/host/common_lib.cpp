// The host's own CommonLib: nothing to do with the platform's.
int HostCommonAnswer() { return 42; }

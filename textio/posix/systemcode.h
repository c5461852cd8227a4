#pragma once

namespace padloom {

// The Windows system error code for an errno, so that a failure reads the same
// on every platform and no errno is mistaken for a code of another meaning
// (EIO is 5, the number of "access denied"; ENXIO is 6, that of an invalid
// handle). No errno maps onto the file objects' own codes 103 to 105.
//
//   errno                           code
//   ENOENT                          2    ERROR_FILE_NOT_FOUND (open: 3 if no folder)
//   ENOTDIR                         3    ERROR_PATH_NOT_FOUND
//   EMFILE ENFILE                   4    ERROR_TOO_MANY_OPEN_FILES
//   EACCES EPERM EISDIR             5    ERROR_ACCESS_DENIED
//   EBADF                           6    ERROR_INVALID_HANDLE
//   ENOMEM                          8    ERROR_NOT_ENOUGH_MEMORY
//   ENOBUFS                         14   ERROR_OUTOFMEMORY
//   EXDEV                           17   ERROR_NOT_SAME_DEVICE
//   EROFS                           19   ERROR_WRITE_PROTECT (OpenFailureCode: 5)
//   ENODEV                          20   ERROR_BAD_UNIT
//   ENOMEDIUM                       21   ERROR_NOT_READY
//   ESPIPE                          25   ERROR_SEEK
//   ETXTBSY EWOULDBLOCK(on a lock)  32   ERROR_SHARING_VIOLATION
//   ENOLCK                          36   ERROR_SHARING_BUFFER_EXCEEDED
//   ENOSYS ENOTSUP                  50   ERROR_NOT_SUPPORTED
//   ENXIO                           55   ERROR_DEV_NOT_EXIST
//   ESTALE ENOLINK                  59   ERROR_UNEXP_NET_ERR
//   ECONNRESET                      64   ERROR_NETNAME_DELETED
//   EEXIST                          80   ERROR_FILE_EXISTS
//   EINVAL                          87   ERROR_INVALID_PARAMETER
//   ENOSPC EDQUOT                   112  ERROR_DISK_FULL
//   EILSEQ                          123  ERROR_INVALID_NAME
//   ENOTEMPTY                       145  ERROR_DIR_NOT_EMPTY
//   EBUSY                           170  ERROR_BUSY
//   ENOEXEC                         193  ERROR_BAD_EXE_FORMAT
//   ENAMETOOLONG                    206  ERROR_FILENAME_EXCED_RANGE (OpenFailureCode: 123)
//   EFBIG                           223  ERROR_FILE_TOO_LARGE
//   EPIPE                           232  ERROR_NO_DATA
//   ENOTCONN                        233  ERROR_PIPE_NOT_CONNECTED
//   EFAULT                          487  ERROR_INVALID_ADDRESS
//   EOVERFLOW ERANGE                534  ERROR_ARITHMETIC_OVERFLOW
//   EINTR ECANCELED                 995  ERROR_OPERATION_ABORTED
//   EIO EREMOTEIO                   1117 ERROR_IO_DEVICE
//   EDEADLK                         1131 ERROR_POSSIBLE_DEADLOCK
//   EMLINK                          1142 ERROR_TOO_MANY_LINKS
//   ECONNREFUSED                    1225 ERROR_CONNECTION_REFUSED
//   ENETDOWN ENETUNREACH            1231 ERROR_NETWORK_UNREACHABLE
//   EHOSTUNREACH                    1232 ERROR_HOST_UNREACHABLE
//   EAGAIN (on a transfer)          1237 ERROR_RETRY
//   ETIMEDOUT                       1460 ERROR_TIMEOUT
//   ELOOP                           1921 ERROR_CANT_RESOLVE_FILENAME
//   ENOTTY and any other errno      1    ERROR_INVALID_FUNCTION
int SystemCodeOf(int error);

// The code of a failed open of path: as SystemCodeOf, but a missing file whose
// folder is missing too is 3, EWOULDBLOCK (a lock held elsewhere) is 32, a
// read-only file system 5 and a name too long 123.
int OpenFailureCode(int error, const char* path);

// The code of a failed flock without waiting: 32 for a lock held elsewhere
// (EWOULDBLOCK), otherwise as SystemCodeOf.
int LockFailureCode(int error);

// The errno behind the code when it is the one this thread's last call of
// SystemCodeOf or OpenFailureCode gave, otherwise 0.
int LastErrnoOf(int code);

}  // namespace padloom

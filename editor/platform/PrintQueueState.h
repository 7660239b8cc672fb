#pragma once

#include <QString>

// What the print system says of a print queue, in sentences that name the
// queue and are shown to the user as they stand; an empty string when all
// is well.

// Before a document is sent: why the queue takes no job now, because it
// turns jobs away or is stopped. Empty when it takes jobs, and also when the
// print system cannot tell (no print server, a queue it does not know):
// printing then goes ahead and the print system has its say on the job.
// Leaves the thread's print system status at success when it answers empty
// for a queue the server knows.
QString QueueRefusal(const QString &queue);

// Just after a job was handed to the queue in this thread: why the print
// system refused it, from the status its last call left. Qt's print engine
// hands the job over when the painter ends and drops that status, so this
// is where a refused job is told.
QString JobRefusal(const QString &queue);

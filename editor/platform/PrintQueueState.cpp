#include "PrintQueueState.h"

#include <QCoreApplication>

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>

QString QueueRefusal(const QString &queue)
{
    // A name may carry an instance after a slash: its options are the
    // user's, its state is the queue's.
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    // Asks the server for the queue's attributes now, so a queue rejected
    // or disabled a moment ago is seen as such.
    cups_dest_t *destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!destination)
        return QString();
    const char *accepting =
        cupsGetOption("printer-is-accepting-jobs", destination->num_options, destination->options);
    const char *state = cupsGetOption("printer-state", destination->num_options, destination->options);
    QString refusal;
    if (accepting && std::strcmp(accepting, "false") == 0)
        refusal = QCoreApplication::translate("PrintQueueState", "The printer \"%1\" does not accept jobs now.").arg(queue);
    else if (state && std::atoi(state) == IPP_PSTATE_STOPPED)
        refusal = QCoreApplication::translate("PrintQueueState", "The printer \"%1\" is stopped.").arg(queue);
    cupsFreeDests(1, destination);
    return refusal;
}

QString JobRefusal(const QString &queue)
{
    // Every status below the redirections is a success of some kind.
    const ipp_status_t status = cupsLastError();
    if (status >= IPP_STATUS_OK && status < IPP_STATUS_REDIRECTION_OTHER_SITE)
        return QString();
    QString reason = QString::fromUtf8(cupsLastErrorString()).trimmed();
    if (reason.isEmpty())
        reason = QString::fromUtf8(ippErrorString(status));
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return QCoreApplication::translate("PrintQueueState", "The printer \"%1\" did not take the document: %2")
        .arg(queue, reason);
}

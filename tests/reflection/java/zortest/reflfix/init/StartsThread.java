package zortest.reflfix.init;

/**
 * A class whose static initialiser starts a thread that never ends (and would keep the VM from
 * ending): it must never run when the class is asked about.
 */
public class StartsThread {
    public static int value;

    static {
        Thread forever = new Thread(new Runnable() {
            @Override
            public void run() {
                while (true) {
                    try {
                        Thread.sleep(1000);
                    } catch (InterruptedException e) {
                        // go on sleeping
                    }
                }
            }
        });
        forever.start();
    }

    public StartsThread(int value) {}

    public static int touch(int x) {
        return x;
    }
}
